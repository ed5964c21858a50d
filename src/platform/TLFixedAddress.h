#pragma once

// The only addresses the program ever opens outside itself.
enum class TLFixedAddress { WelcomePage, ProductPage, Feedback, Support };
