// Conversion of whole buffers between an ASIO driver's sample formats and the
// engine's floats. Integer formats clip to their range: a float beyond
// -1..1 becomes the format's extreme value (NaN becomes 0).
#pragma once

namespace kn {

// Bytes a sample of the format takes, for the formats the host answers
// with zeros as well as those it converts; 0 for an unknown format.
int AsioSampleBytes(int sampleType);

// Driver samples to floats; formats that are not converted give 0.0.
void AsioSamplesToFloats(int sampleType, const void* source, float* target, int frames);

// Floats to driver samples; formats that are not converted get zero bytes,
// unknown formats nothing.
void AsioFloatsToSamples(int sampleType, const float* source, void* target, int frames);

}  // namespace kn
