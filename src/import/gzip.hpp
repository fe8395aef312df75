// gzip through zlib, for REXPaint images, whose layers are gzip-compressed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvl::import {

// The bytes compressed as one gzip member.
std::string Gzip(std::string_view bytes);

// The bytes of a gzip member, at most limit of them. Throws ImportError saying why when the
// data is damaged, cut short or larger than limit.
std::string Gunzip(std::string_view compressed, std::size_t limit);

}  // namespace kvl::import
