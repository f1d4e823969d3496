// Small signal-processing kit for the sound generator: a seeded random source, oscillators, filters,
// envelopes and buffer helpers. Everything works on mono double buffers at one sample rate and is
// deterministic: the same seeds give the same samples on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/WavFile.h"

namespace sfx {

using Buffer = std::vector<double>;

constexpr int kRate = 22050;  ///< Hz: every generated sound uses this rate, mono
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// Samples in `seconds` of sound.
inline int Samples(double seconds) {
    return int(std::lround(seconds * kRate));
}

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

/// Seeded random numbers (PCG32): our own so the output never depends on a library's distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) { Next(); }
    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    /// Uniform in [0, 1).
    double Uniform() { return Next() * (1.0 / 4294967296.0); }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// Uniform in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

private:
    uint64_t state_;
};

/// White noise in [-1, 1).
inline Buffer Noise(int n, Rng& rng) {
    Buffer b(static_cast<size_t>(n));
    for (double& s : b) s = rng.Bipolar();
    return b;
}

/// Topology-preserving state-variable filter: low, band and high outputs from one state, stable
/// while its cutoff moves every sample (needed for sweeps).
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out Process(double x, double cutoffHz, double q) {
        cutoffHz = std::clamp(cutoffHz, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * cutoffHz / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    double Low(double x, double hz, double q = 0.7071) { return Process(x, hz, q).low; }
    double Band(double x, double hz, double q) { return Process(x, hz, q).band; }
    double High(double x, double hz, double q = 0.7071) { return Process(x, hz, q).high; }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

/// One-pole low-pass smoothing; `High` gives the complementary high-pass.
class OnePole {
public:
    double Low(double x, double hz) {
        const double a = 1.0 - std::exp(-kTwoPi * hz / kRate);
        z_ += a * (x - z_);
        return z_;
    }
    double High(double x, double hz) { return x - Low(x, hz); }

private:
    double z_ = 0.0;
};

/// A loop must be periodic: run a stateful process over the buffer once to settle its state, then
/// again for the output, so the state at the first sample is the state the last sample leaves.
/// `process(x, i)` gets the sample and its index (so modulation can follow the loop position).
template <class F>
Buffer Circular(const Buffer& in, F process) {
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i) process(in[i], i);
    for (size_t i = 0; i < in.size(); ++i) out[i] = process(in[i], i);
    return out;
}

/// Adds `src` into `dst` starting at `at`; with `wrap` the part past the end comes round to the start
/// (note tails of a loop ring on into its head), otherwise it is cut.
inline void Mix(Buffer& dst, const Buffer& src, long at, double gain = 1.0, bool wrap = false) {
    const long n = long(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        long j = at + long(i);
        if (wrap) {
            j %= n;
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[size_t(j)] += gain * src[i];
    }
}

/// Exponential decay with time constant `tau` seconds.
inline double Decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

/// Attack (linear), hold, then exponential decay: the shape of most struck sounds.
inline double Strike(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

/// A damped sine: one vibrating mode of a struck object. `attack` (s) ramps its start in: a
/// fraction of a millisecond for a hit, a couple for a chime (no click at the onset).
inline void AddMode(Buffer& b, long at, double hz, double amp, double tau, double attack = 0.0003,
                    bool wrap = false) {
    const int n = std::min<int>(Samples(tau * 9.0), int(b.size()));
    Buffer m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double ramp = attack > 0.0 && t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        m[size_t(i)] = amp * ramp * std::exp(-t / tau) * std::sin(kTwoPi * hz * t);
    }
    Mix(b, m, at, 1.0, wrap);
}

/// PolyBLEP correction that takes the aliasing edge off a naive sawtooth or square step.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/// Band-limited oscillator; `phase` in cycles [0, 1).
struct Osc {
    double phase = 0.0;
    double Saw(double hz) {
        const double dt = hz / kRate;
        double v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        Advance(dt);
        return v;
    }
    double Square(double hz, double width = 0.5) {
        const double dt = hz / kRate;
        double v = phase < width ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        v -= PolyBlep(std::fmod(phase + 1.0 - width, 1.0), dt);
        Advance(dt);
        return v;
    }
    double Triangle(double hz) {
        const double dt = hz / kRate;
        double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        Advance(dt);
        return v;
    }
    double Sine(double hz) {
        double v = std::sin(kTwoPi * phase);
        Advance(hz / kRate);
        return v;
    }
    void Advance(double dt) {
        phase += dt;
        phase -= std::floor(phase);
    }
};

/// Peak absolute value.
inline double Peak(const Buffer& b) {
    double p = 0.0;
    for (double s : b) p = std::max(p, std::abs(s));
    return p;
}

/// Scales so the peak is `peak` (1 = full scale).
inline void Normalize(Buffer& b, double peak) {
    const double p = Peak(b);
    if (p <= 0.0) return;
    for (double& s : b) s *= peak / p;
}

/// Removes the mean, so a loop carries no DC offset.
inline void RemoveDc(Buffer& b) {
    if (b.empty()) return;
    double sum = 0.0;
    for (double s : b) sum += s;
    const double mean = sum / double(b.size());
    for (double& s : b) s -= mean;
}

/// Raised-cosine fades at the ends of a one-shot, so it starts and ends on silence.
inline void FadeEnds(Buffer& b, double fadeIn, double fadeOut) {
    const int n = int(b.size());
    const int in = std::min(n, Samples(fadeIn));
    const int out = std::min(n, Samples(fadeOut));
    for (int i = 0; i < in; ++i) b[size_t(i)] *= 0.5 - 0.5 * std::cos(kPi * i / in);
    for (int i = 0; i < out; ++i) b[size_t(n - 1 - i)] *= 0.5 - 0.5 * std::cos(kPi * i / out);
}

/// Gentle saturation: rounds off peaks so a loud hit keeps its body after normalising.
inline void SoftClip(Buffer& b, double drive) {
    const double norm = std::tanh(drive);
    for (double& s : b) s = std::tanh(drive * s) / norm;
}

/// Converts to 16-bit samples (rounded, clamped) in a mono WAV at the generator's rate.
inline sling::WavData ToWav(const Buffer& b) {
    sling::WavData w;
    w.channels = 1;
    w.sampleRate = kRate;
    w.samples.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        const double v = std::clamp(b[i], -1.0, 1.0) * 32767.0;
        w.samples[i] = int16_t(std::lround(v));
    }
    return w;
}

}  // namespace sfx
