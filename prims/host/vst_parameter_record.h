// The stored parameters of a VST 2 plug-in that keeps no chunk
// (effFlagsProgramChunks clear): the "VST plugin" component stores them in
// the place of the chunk, in a form of its own that says what it is, and
// sets them back one by one when the design is loaded.
//
// The form, all little-endian:
//   8 bytes   the tag "KnVstPrm"
//   4 bytes   the count n (unsigned)
//   4n bytes  the parameter values 0 to n - 1 (IEEE single floats)
// nothing else: a record is exactly 12 + 4n bytes long.
//
// Threads: none of its own; the functions that reach a plug-in run where
// its other dispatcher requests do (the user-interface thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vst2.h"

namespace kn {

inline constexpr char kVstParameterTag[8] = {'K', 'n', 'V', 's', 't', 'P', 'r', 'm'};
inline constexpr std::size_t kVstParameterHeaderSize = sizeof kVstParameterTag + 4;
// The most parameters stored: a plug-in that claims more has the rest
// left at what it starts with.
inline constexpr std::uint32_t kMaxStoredVstParameters = 1u << 20;

std::vector<std::uint8_t> EncodeVstParameters(const std::vector<float>& values);

// What stored chunk bytes hold.
struct StoredVstParameters {
  enum Kind {
    kNotTagged,  // no tag: a plug-in's own chunk, or a design stored before the form
    kDamaged,    // the tag, but a count that does not match the bytes
    kValues,     // the tag, the count and its values
  };
  Kind kind = kNotTagged;
  std::vector<float> values;
};
StoredVstParameters DecodeVstParameters(const std::uint8_t* bytes, std::size_t size);

// True when the plug-in keeps its state in chunks (effFlagsProgramChunks).
bool HasProgramChunks(const AEffect& effect);
// The plug-in's parameter values, 0 to numParams - 1 (at most
// kMaxStoredVstParameters).
std::vector<float> ReadVstParameters(AEffect& effect);
// Sets the stored values back with setParameter: as many as both the
// values and the plug-in's numParams have; a value that is not a number
// is left out, the others are held within 0 to 1 (the interface's range).
void ApplyVstParameters(AEffect& effect, const std::vector<float>& values);

}  // namespace kn
