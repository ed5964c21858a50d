#pragma once

#include <cstdint>
#include <string>

// Standard Base64 (A-Z, a-z, 0-9, "+", "/"), padded with "=", no line breaks.
std::string base64_encode(unsigned char const* bytes_to_encode, std::uint32_t in_len);

// Decodes from the start up to the first "=" or character outside the
// alphabet; what follows is ignored. A lone final character gives nothing.
std::string base64_decode(std::string const& encoded_string);
