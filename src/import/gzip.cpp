// gzip members made and read with zlib's own inflate and deflate.
#include "import/gzip.hpp"

#include <zlib.h>

#include "import/import.hpp"

namespace kvl::import {
namespace {

constexpr int kGzipWindow = 15 + 16;  // the largest window, with a gzip header and trailer

// zlib declares next_in as a pointer to non-const bytes, but inflate and deflate only read through
// it, so casting the const away changes nothing in the caller's data.
Bytef* In(std::string_view bytes) {
  return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
}

}  // namespace

std::string Gzip(std::string_view bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the most that one Z_FINISH call can need for this input, so the single
  // deflate below completes the member without a loop to grow the buffer. It has to come after
  // deflateInit2, whose settings it reads.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = In(bytes);
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string Gunzip(std::string_view compressed, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) throw ImportError("cannot start zlib");
  std::string out;
  char buffer[1 << 16];
  stream.next_in = In(compressed);
  stream.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  // The limit is tested between chunks, so out can pass it by at most one 64 KiB buffer before the
  // loop stops, however far the data would expand.
  while (status == Z_OK && out.size() <= limit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_DATA_ERROR;
  }
  const std::string message = stream.msg != nullptr ? stream.msg : "";
  inflateEnd(&stream);
  // Size is judged before status: a loop stopped by the limit may leave status at Z_OK, which the
  // next test would report as data cut short.
  if (out.size() > limit)
    throw ImportError("over " + std::to_string(limit >> 20) + " MiB once uncompressed");
  if (status != Z_STREAM_END)
    throw ImportError("its compressed data is " +
                      (message.empty() ? std::string("cut short") : "damaged (" + message + ")"));
  return out;
}

}  // namespace kvl::import
