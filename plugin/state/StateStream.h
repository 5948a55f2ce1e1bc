// The byte side of the host's state extension: a whole host input stream read into memory
// (bounded, so a broken or hostile stream cannot exhaust memory) and bytes written to a host
// output stream that may take fewer bytes per call than offered.
// Main thread (CLAP calls the state extension there); allocates; never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plugin/clap/ClapState.h"

namespace plugin {

// Bytes asked for per read call.
inline constexpr std::size_t kStateReadPiece = 256;

// Every byte of the stream until its read returns 0. Empty when a read reports an error (a
// negative result, or more bytes than asked), or when more than maxBytes arrive.
std::optional<std::vector<std::uint8_t>> readStateStream(const clap_istream_t* stream,
                                                         std::size_t maxBytes);

// Writes every byte, calling write again on the rest after a partial write. False when a call
// takes no bytes, reports an error, or claims more bytes than offered.
bool writeStateStream(const clap_ostream_t* stream, std::span<const std::uint8_t> bytes);

}  // namespace plugin
