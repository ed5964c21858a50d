/*
 * A width and height pair, zero by default and compared exactly, without tolerance.
 */
#pragma once

struct TLSize {
    double width = 0.0;
    double height = 0.0;

    constexpr TLSize() = default;
    constexpr TLSize(double w, double h) : width(w), height(h) {}

    friend constexpr bool operator==(const TLSize&, const TLSize&) = default;
};
