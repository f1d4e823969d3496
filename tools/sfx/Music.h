// The game's two music loops, written as note lists for a small synthesiser: pad, bass, arpeggio,
// lead and drums. A song is a whole number of bars long and every note is written round the loop
// (a tail that runs past the end sounds at the start), so the loop is seamless by construction.
#pragma once

#include <vector>

#include "tools/sfx/Dsp.h"

namespace sfx {

/// One note of a track: start and length in sixteenth-note steps, MIDI pitch, loudness 0–1.
struct Note {
    double step, length;
    int midi;
    double velocity;
};

enum class Voice { Pad, Bass, Arp, Bell, Lead, Kick, Snare, Rim, Hat, OpenHat, Cymbal };

/// Renders one note of a voice, `gate` seconds held, with its release tail after it.
inline Buffer RenderNote(Voice voice, double hz, double gate, double velocity, Rng& rng) {
    auto make = [](double seconds) { return Buffer(size_t(Samples(seconds)), 0.0); };
    switch (voice) {
        case Voice::Pad: {
            // Three detuned saws through a soft low-pass: slow to swell, slow to fade.
            const double release = 0.5;
            Buffer b = make(gate + release);
            Osc o[3];
            for (int k = 0; k < 3; ++k) o[k].phase = rng.Uniform();
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                const double env = std::min(1.0, t / 0.3) * (t < gate ? 1.0 : Decay(t - gate, release / 4.0));
                const double v = o[0].Saw(hz * 0.996) + o[1].Saw(hz) + o[2].Saw(hz * 1.004);
                b[i] = velocity * env * f.Low(v / 3.0, 1100.0, 0.6);
            }
            return b;
        }
        case Voice::Bass: {
            // Saw and square under a closing filter: a round, plucky bass.
            const double release = 0.04;
            Buffer b = make(gate + release);
            Osc a, s;
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                const double env = std::min(1.0, t / 0.004) * (0.55 + 0.45 * Decay(t, 0.15)) *
                                   (t < gate ? 1.0 : Decay(t - gate, release / 4.0));
                const double v = 0.6 * a.Saw(hz) + 0.4 * s.Square(hz * 0.5);
                b[i] = velocity * env * f.Low(v, 250.0 + 1300.0 * Decay(t, 0.08), 1.1);
            }
            return b;
        }
        case Voice::Arp: {
            Buffer b = make(gate + 0.25);
            Osc o;
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                const double env = std::min(1.0, t / 0.002) * Decay(t, 0.09);
                b[i] = velocity * env * f.Low(o.Square(hz, 0.5), 2400.0);
            }
            return b;
        }
        case Voice::Bell: {
            Buffer b = make(gate + 0.9);
            AddMode(b, 0, hz, velocity, 0.5, 0.002);
            AddMode(b, 0, hz * 2.0, velocity * 0.25, 0.3, 0.002);
            AddMode(b, 0, hz * 2.76, velocity * 0.12, 0.15, 0.002);
            return b;
        }
        case Voice::Lead: {
            // A narrow pulse with delayed vibrato: the tune.
            const double release = 0.08;
            Buffer b = make(gate + release);
            Osc o;
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                const double vib =
                    1.0 + 0.006 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, std::max(0.0, t - 0.15) / 0.2);
                const double env = std::min(1.0, t / 0.006) * (0.7 + 0.3 * Decay(t, 0.08)) *
                                   (t < gate ? 1.0 : Decay(t - gate, release / 4.0));
                b[i] = velocity * env * f.Low(o.Square(hz * vib, 0.3), 3200.0);
            }
            return b;
        }
        case Voice::Kick: {
            Buffer b = make(0.35);
            double phase = 0.0;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                phase += (45.0 + 110.0 * Decay(t, 0.03)) / kRate;
                b[i] = velocity * (Strike(t, 0.001, 0.12) * std::sin(kTwoPi * phase) +
                                   0.3 * Strike(t, 0.0005, 0.002) * rng.Bipolar());
            }
            return b;
        }
        case Voice::Snare: {
            Buffer b = make(0.25);
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                const double tone = 0.5 * Decay(t, 0.04) * std::sin(kTwoPi * 190.0 * t);
                const double noise = 0.8 * Strike(t, 0.001, 0.06) * f.Band(rng.Bipolar(), 3000.0, 0.6);
                b[i] = velocity * (tone + noise);
            }
            return b;
        }
        case Voice::Rim: {
            Buffer b = make(0.06);
            AddMode(b, 0, 1700.0, velocity * 0.6, 0.01);
            AddMode(b, 0, 520.0, velocity * 0.4, 0.012);
            return b;
        }
        case Voice::Hat:
        case Voice::OpenHat:
        case Voice::Cymbal: {
            const double tau = voice == Voice::Hat ? 0.018 : (voice == Voice::OpenHat ? 0.12 : 0.6);
            Buffer b = make(tau * 7.0);
            Svf f;
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = double(i) / kRate;
                b[i] = velocity * Strike(t, 0.0005, tau) * f.High(rng.Bipolar(), 6500.0, 0.8);
            }
            return b;
        }
    }
    return {};
}

/// A loop of `bars` bars of 16 steps, `stepSamples` samples per step; tracks mix into buses.
class Song {
public:
    Song(int bars, int stepSamples, uint64_t seed)
        : stepSamples_(stepSamples),
          rng_(seed),
          dry_(size_t(bars) * 16 * size_t(stepSamples), 0.0),
          wet_(dry_.size(), 0.0) {}

    /// Adds a note; with `echo` it also feeds the delay bus.
    void Add(Voice voice, const Note& n, double gain, bool echo = false) {
        const double gate = n.length * stepSamples_ / kRate;
        Buffer b = RenderNote(voice, NoteHz(n.midi), gate, n.velocity, rng_);
        // The loop point sits a few milliseconds before the first downbeat, inside the last bar's
        // tail, so no note onset falls on the seam.
        const long at = long(std::lround(n.step * stepSamples_)) + Samples(0.004);
        Mix(dry_, b, at, gain, true);
        if (echo) Mix(wet_, b, at, gain, true);
    }
    void Drum(Voice voice, double step, double velocity) { Add(voice, {step, 1, 60, velocity}, 1.0); }

    /// Mixes down: the echo bus through a feedback delay of `delaySteps`, settled round the loop.
    Buffer Render(double delaySteps, double feedback, double echoLevel) {
        const size_t delay = size_t(std::lround(delaySteps * stepSamples_));
        std::vector<double> line(delay, 0.0);
        size_t pos = 0;
        Svf tone;
        Buffer echoes = Circular(wet_, [&](double x, size_t) {
            const double out = line[pos];
            line[pos] = x + feedback * tone.Low(out, 2500.0);
            pos = (pos + 1) % delay;
            return out;
        });
        Buffer mix = dry_;
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += echoLevel * echoes[i];
        Normalize(mix, 1.0);
        SoftClip(mix, 1.3);
        RemoveDc(mix);
        Normalize(mix, 0.85);
        return mix;
    }

private:
    int stepSamples_;
    Rng rng_;
    Buffer dry_, wet_;
};

struct Chord {
    int root;          ///< MIDI note of the root in the bass octave
    int third, fifth;  ///< semitones above the root
};

/// The main menu: an easy-going C major loop, 16 bars at about 105 beats a minute (36.6 s).
inline Buffer MenuMusic() {
    const int bars = 16;
    Song song(bars, 3150, 5001);
    const Chord C{48, 4, 7}, Am{45, 3, 7}, F{41, 4, 7}, G{43, 4, 7}, Em{40, 3, 7};
    const Chord prog[bars] = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, F, G, C, C};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = prog[bar];
        const double s = bar * 16.0;
        // Pad voiced near middle C.
        for (int iv : {0, c.third, c.fifth}) {
            int m = c.root + 12 + iv;
            if (m < 55) m += 12;
            song.Add(Voice::Pad, {s, 16, m, 0.5}, 0.28);
        }
        // Bass: root, a push on the "and", root again, the fifth leading on.
        song.Add(Voice::Bass, {s, 5.5, c.root - 12 + 12, 0.9}, 0.5);
        song.Add(Voice::Bass, {s + 6, 1.5, c.root, 0.6}, 0.5);
        song.Add(Voice::Bass, {s + 8, 5.5, c.root, 0.85}, 0.5);
        song.Add(Voice::Bass, {s + 14, 1.5, c.root + c.fifth, 0.6}, 0.5);
        // Bell arpeggio in eighths over the chord.
        const int tones[8] = {0, c.third, c.fifth, 12, c.fifth, c.third, c.fifth, 12};
        for (int k = 0; k < 8; ++k)
            song.Add(Voice::Bell, {s + 2 * k, 1.5, c.root + 24 + tones[k], k % 2 ? 0.35 : 0.5}, 0.22, true);
        // Drums: soft kick and rim, brushed hats; they fill out after the first four bars.
        song.Drum(Voice::Kick, s, 0.8);
        song.Drum(Voice::Kick, s + 8, 0.65);
        if (bar >= 4) {
            song.Drum(Voice::Kick, s + 10, 0.4);
            song.Drum(Voice::Rim, s + 4, 0.5);
            song.Drum(Voice::Rim, s + 12, 0.5);
        }
        for (int k = 0; k < 8; ++k) song.Drum(Voice::Hat, s + 2 * k, k % 2 ? 0.25 : 0.15);
    }
    // The tune enters at bar 5 (index 4) and closes on a long C.
    const Note tune[] = {
        {4 * 16 + 0, 4, 76, 0.8},   {4 * 16 + 4, 4, 79, 0.8},   {4 * 16 + 8, 6, 84, 0.85},
        {4 * 16 + 14, 2, 83, 0.7},  {5 * 16 + 0, 6, 81, 0.8},   {5 * 16 + 6, 2, 79, 0.7},
        {5 * 16 + 8, 8, 76, 0.8},   {6 * 16 + 0, 4, 77, 0.8},   {6 * 16 + 4, 4, 81, 0.8},
        {6 * 16 + 8, 4, 84, 0.85},  {6 * 16 + 12, 4, 81, 0.7},  {7 * 16 + 0, 10, 79, 0.8},
        {7 * 16 + 10, 2, 77, 0.7},  {7 * 16 + 12, 2, 76, 0.7},  {7 * 16 + 14, 2, 74, 0.7},
        {8 * 16 + 0, 6, 84, 0.85},  {8 * 16 + 6, 2, 81, 0.7},   {8 * 16 + 8, 8, 77, 0.8},
        {9 * 16 + 0, 6, 86, 0.85},  {9 * 16 + 6, 2, 83, 0.7},   {9 * 16 + 8, 8, 79, 0.8},
        {10 * 16 + 0, 4, 83, 0.8},  {10 * 16 + 4, 4, 79, 0.8},  {10 * 16 + 8, 4, 76, 0.8},
        {10 * 16 + 12, 4, 79, 0.7}, {11 * 16 + 0, 12, 81, 0.8}, {12 * 16 + 0, 4, 81, 0.8},
        {12 * 16 + 4, 4, 84, 0.8},  {12 * 16 + 8, 4, 81, 0.8},  {12 * 16 + 12, 4, 77, 0.7},
        {13 * 16 + 0, 4, 79, 0.8},  {13 * 16 + 4, 4, 83, 0.8},  {13 * 16 + 8, 8, 86, 0.85},
        {14 * 16 + 0, 6, 88, 0.85}, {14 * 16 + 6, 2, 86, 0.7},  {14 * 16 + 8, 8, 84, 0.85},
        {15 * 16 + 0, 14, 84, 0.7},
    };
    for (const Note& n : tune) song.Add(Voice::Lead, n, 0.3, true);
    return song.Render(3.0, 0.35, 0.3);
}

/// Gameplay: a driving A minor loop, 24 bars at about 140 beats a minute (41.1 s).
inline Buffer GameMusic() {
    const int bars = 24;
    Song song(bars, 2362, 5002);
    const Chord Am{45, 3, 7}, F{41, 4, 7}, C{48, 4, 7}, G{43, 4, 7}, E{40, 4, 7};
    const Chord prog[bars] = {Am, F, C, G, Am, F, C, G, Am, F, C, G, F, G, Am, Am, F, G, E, E, Am, F, C, G};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = prog[bar];
        const double s = bar * 16.0;
        // Bass in driving eighths with octave jumps.
        const int line[8] = {0, 0, 12, 0, 0, 12, 0, c.fifth};
        for (int k = 0; k < 8; ++k)
            song.Add(Voice::Bass, {s + 2 * k, 1.6, c.root - 12 + line[k], k % 2 ? 0.7 : 0.95}, 0.55);
        // Pad from the first verse on.
        if (bar >= 4)
            for (int iv : {0, c.third, c.fifth}) song.Add(Voice::Pad, {s, 16, c.root + 12 + iv, 0.45}, 0.2);
        // Arpeggio in sixteenths through the bridge.
        if (bar >= 12 && bar < 20) {
            const int tones[4] = {0, c.third, c.fifth, 12};
            for (int k = 0; k < 16; ++k)
                song.Add(Voice::Arp, {s + k, 0.8, c.root + 24 + tones[k % 4], k % 4 ? 0.35 : 0.5}, 0.16,
                         true);
        }
        // Drums: four on the floor, backbeat, off-beat hats, an open hat at the end of each phrase.
        for (int k = 0; k < 4; ++k) song.Drum(Voice::Kick, s + 4 * k, 0.95);
        song.Drum(Voice::Snare, s + 4, 0.8);
        song.Drum(Voice::Snare, s + 12, 0.8);
        for (int k = 0; k < 16; ++k) {
            if (k % 4 == 2)
                song.Drum(Voice::Hat, s + k, 0.45);
            else if (bar >= 4)
                song.Drum(Voice::Hat, s + k, 0.15);
        }
        if (bar % 4 == 3) {
            song.Drum(Voice::OpenHat, s + 14, 0.35);
            song.Drum(Voice::Snare, s + 15, 0.5);
        }
        if (bar % 8 == 0) song.Drum(Voice::Cymbal, s, 0.4);
    }
    // The riff over Am F C G (bars 5-12), then the bridge tune (bars 13-20), then the riff again.
    const Note riff[4][6] = {
        {{0, 2, 69, 0.8},
         {2, 2, 72, 0.75},
         {4, 2, 76, 0.8},
         {6, 4, 81, 0.85},
         {10, 2, 79, 0.75},
         {12, 4, 76, 0.8}},
        {{0, 2, 77, 0.8},
         {2, 2, 76, 0.75},
         {4, 2, 72, 0.8},
         {6, 4, 69, 0.85},
         {10, 2, 72, 0.75},
         {12, 4, 77, 0.8}},
        {{0, 2, 76, 0.8},
         {2, 2, 79, 0.75},
         {4, 4, 84, 0.85},
         {8, 2, 83, 0.75},
         {10, 2, 79, 0.75},
         {12, 4, 76, 0.8}},
        {{0, 4, 74, 0.8},
         {4, 4, 79, 0.8},
         {8, 4, 83, 0.85},
         {12, 2, 86, 0.8},
         {14, 2, 83, 0.75},
         {14, 0, 0, 0}},
    };
    for (int start : {4, 8, 20})
        for (int b = 0; b < 4; ++b)
            for (const Note& n : riff[b])
                if (n.length > 0)
                    song.Add(Voice::Lead, {(start + b) * 16 + n.step, n.length, n.midi, n.velocity}, 0.3,
                             true);
    const Note bridge[] = {
        {12 * 16 + 0, 6, 84, 0.85},  {12 * 16 + 6, 2, 81, 0.7},   {12 * 16 + 8, 6, 77, 0.8},
        {12 * 16 + 14, 2, 81, 0.7},  {13 * 16 + 0, 6, 83, 0.85},  {13 * 16 + 6, 2, 79, 0.7},
        {13 * 16 + 8, 6, 74, 0.8},   {13 * 16 + 14, 2, 79, 0.7},  {14 * 16 + 0, 8, 81, 0.85},
        {14 * 16 + 8, 4, 84, 0.8},   {14 * 16 + 12, 4, 88, 0.85}, {15 * 16 + 0, 12, 88, 0.8},
        {15 * 16 + 12, 2, 86, 0.7},  {15 * 16 + 14, 2, 84, 0.7},  {16 * 16 + 0, 6, 84, 0.85},
        {16 * 16 + 6, 2, 81, 0.7},   {16 * 16 + 8, 6, 77, 0.8},   {16 * 16 + 14, 2, 81, 0.7},
        {17 * 16 + 0, 6, 83, 0.85},  {17 * 16 + 6, 2, 86, 0.7},   {17 * 16 + 8, 8, 83, 0.8},
        {18 * 16 + 0, 6, 80, 0.85},  {18 * 16 + 6, 2, 83, 0.7},   {18 * 16 + 8, 8, 88, 0.85},
        {19 * 16 + 0, 4, 86, 0.8},   {19 * 16 + 4, 4, 83, 0.8},   {19 * 16 + 8, 4, 80, 0.8},
        {19 * 16 + 12, 4, 76, 0.75},
    };
    for (const Note& n : bridge) song.Add(Voice::Lead, n, 0.3, true);
    return song.Render(3.0, 0.3, 0.25);
}

}  // namespace sfx
