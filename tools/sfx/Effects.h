// The game's sound effects and ambient loops, each built from first principles: struck modes for
// impacts, filtered noise for air and fire, pulse trains for engines and creaks. Loops are made
// periodic by construction (whole cycles of every modulation, tails wrapped, filters settled over a
// first pass), so they join without a click; one-shots begin and end on silence.
#pragma once

#include <vector>

#include "tools/sfx/Dsp.h"

namespace sfx {

/// Periodic random wander in [-1, 1] over a loop of `n` samples, changing at about `hz`.
inline Buffer SmoothNoise(int n, Rng& rng, double hz) {
    Buffer w = Noise(n, rng);
    OnePole a, b;
    Buffer s = Circular(w, [&](double x, size_t) { return b.Low(a.Low(x, hz), hz); });
    RemoveDc(s);
    Normalize(s, 1.0);
    return s;
}

/// One combustion pulse of an engine: a thump of the block, the exhaust's resonances and a puff
/// of noise. `bright` shifts the resonances (a revving engine sounds brighter).
inline Buffer FiringPulse(Rng& rng, double amp, double bright) {
    const int n = Samples(0.045);
    Buffer p(static_cast<size_t>(n));
    const double f0 = 105.0 * bright, f1 = 330.0 * bright, f2 = 880.0 * bright;
    const double ph = rng.Range(0.0, 0.3);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0.9 * Decay(t, 0.011) * std::sin(kTwoPi * f0 * t + ph);
        v += 1.0 * Decay(t, 0.0045) * std::sin(kTwoPi * f1 * t);
        v += 0.45 * Decay(t, 0.0022) * std::sin(kTwoPi * f2 * t + 2.0 * ph);
        v += 0.35 * Decay(t, 0.0016) * rng.Bipolar();
        p[size_t(i)] = amp * v * std::min(1.0, t / 0.0006);
    }
    return p;
}

/// Car engine at a steady speed: four cylinders firing at 80 Hz, each a little different and every
/// stroke a little uneven. The car raises the pitch from 0.25 (idle) to 1.25 (flat out).
inline Buffer EngineLoop() {
    Rng rng(1001);
    const double seconds = 2.0;
    const int n = Samples(seconds);
    const double firingHz = 80.0;
    const int events = int(seconds * firingHz);  // whole strokes in the loop
    const double period = double(n) / events;
    const double cylinder[4] = {1.0, 0.82, 0.93, 0.77};
    Buffer b(size_t(n), 0.0);
    for (int k = 0; k < events; ++k) {
        const double jitter = rng.Bipolar() * 0.04 * period;
        const double amp = cylinder[k % 4] * (1.0 + 0.18 * rng.Bipolar());
        Mix(b, FiringPulse(rng, amp, 1.0 + 0.03 * rng.Bipolar()), long(std::lround(k * period + jitter)), 1.0,
            true);
    }
    // Valve-train and intake hiss, pulsing with the strokes.
    Buffer hiss = Noise(n, rng);
    Svf hf;
    hiss = Circular(hiss, [&](double x, size_t) { return hf.Band(x, 1600.0, 1.2); });
    for (int i = 0; i < n; ++i) {
        const double strokePhase = std::fmod(i / period, 1.0);
        b[size_t(i)] += 0.08 * hiss[size_t(i)] * (0.5 + 0.5 * std::cos(kTwoPi * strokePhase));
    }
    Svf lp;
    b = Circular(b, [&](double x, size_t) { return lp.Low(x, 3800.0); });
    Normalize(b, 1.0);
    SoftClip(b, 1.6);
    RemoveDc(b);
    Normalize(b, 0.8);
    return b;
}

/// Rushing air: band-passed noise whose centre and loudness wander in gusts, over a low rumble.
inline Buffer WindLoop() {
    Rng rng(1002);
    const double seconds = 6.0;
    const int n = Samples(seconds);
    Buffer gust = SmoothNoise(n, rng, 0.8);
    Buffer sweep = SmoothNoise(n, rng, 0.5);
    Buffer noise = Noise(n, rng);
    Svf whistle, body, rumble;
    Buffer b = Circular(noise, [&](double x, size_t i) {
        const double t = double(i) / kRate;
        const double centre = 520.0 + 260.0 * sweep[i] + 120.0 * std::sin(kTwoPi * 2.0 * t / seconds);
        const double level = 0.65 + 0.35 * gust[i];
        const double w = whistle.Band(x, centre * 1.9, 6.0) * 0.55;
        const double m = body.Band(x, centre, 1.1);
        const double r = rumble.Low(x, 160.0) * 0.9;
        return level * (w + m) + (0.6 + 0.4 * gust[i]) * r;
    });
    RemoveDc(b);
    Normalize(b, 0.7);
    return b;
}

/// Nitro burner: a roaring low band with flutter, crackle and a high hiss.
inline Buffer BoostLoop() {
    Rng rng(1003);
    const double seconds = 3.0;
    const int n = Samples(seconds);
    Buffer noise = Noise(n, rng);
    Buffer hissNoise = Noise(n, rng);
    Buffer wander = SmoothNoise(n, rng, 3.0);
    Svf roar, body, rumble, hiss;
    Buffer b = Circular(noise, [&](double x, size_t i) {
        const double t = double(i) / kRate;
        const double flutter = 1.0 + 0.22 * std::sin(kTwoPi * 42.0 * t / seconds) * (0.6 + 0.4 * wander[i]);
        const double r = roar.Band(x, 260.0 + 40.0 * wander[i], 0.9) * 1.3;
        const double m = body.Low(x, 1400.0) * 0.5;
        const double u = rumble.Low(x, 70.0) * 1.6;
        const double h = hiss.High(hissNoise[i], 3200.0) * 0.1;
        return flutter * (r + m + u) + h;
    });
    // Crackle: sparse sharp pops of burning fuel, wrapped round the loop.
    for (int k = 0; k < 90; ++k) {
        const long at = long(rng.Range(0.0, n));
        const double amp = rng.Range(0.2, 0.7);
        const double hz = rng.Range(1800.0, 4200.0);
        AddMode(b, at, hz, amp, rng.Range(0.0015, 0.004), 0.0, true);
    }
    Normalize(b, 1.0);
    SoftClip(b, 1.4);
    RemoveDc(b);
    Normalize(b, 0.8);
    return b;
}

/// Tyre squeal: a wavering tone near 1 kHz with its harmonics, chattering as the rubber sticks and
/// slips, over a scrubbing hiss.
inline Buffer SkidLoop() {
    Rng rng(1004);
    const double seconds = 2.0;
    const int n = Samples(seconds);
    Buffer wobble = SmoothNoise(n, rng, 4.0);
    Buffer chatter = SmoothNoise(n, rng, 25.0);
    // The pitch path is scaled so the loop holds a whole number of cycles: no phase step at the seam.
    std::vector<double> hz(static_cast<size_t>(n));
    double cycles = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        hz[size_t(i)] = 1020.0 + 55.0 * std::sin(kTwoPi * 3.0 * t / seconds) + 30.0 * wobble[size_t(i)];
        cycles += hz[size_t(i)] / kRate;
    }
    const double scale = std::round(cycles) / cycles;
    Buffer b(static_cast<size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double p = kTwoPi * phase;
        double v = std::sin(p) + 0.45 * std::sin(2.0 * p + 0.3) + 0.28 * std::sin(3.0 * p + 1.1) +
                   0.12 * std::sin(4.0 * p + 0.5);
        const double stick = 0.75 + 0.25 * chatter[size_t(i)];
        b[size_t(i)] = v * stick;
        phase += hz[size_t(i)] * scale / kRate;
        phase -= std::floor(phase);
    }
    Buffer scrub = Noise(n, rng);
    Svf sf;
    scrub = Circular(scrub, [&](double x, size_t) { return sf.Band(x, 2600.0, 0.8); });
    for (int i = 0; i < n; ++i) b[size_t(i)] = 0.5 * b[size_t(i)] + 0.35 * scrub[size_t(i)];
    RemoveDc(b);
    Normalize(b, 0.7);
    return b;
}

/// What sets one crash apart from another.
struct CrashShape {
    uint64_t seed;
    double seconds;
    double thudHz;    ///< the body's low thump
    double modeBase;  ///< lowest ringing mode of the panel, Hz
    int modes;        ///< ringing modes
    double ring;      ///< decay time of the lowest mode, s
    double noise;     ///< loudness of the first noise burst
    int debris;       ///< later small impacts
    int crunch;       ///< tiny crumpling clicks in the first 0.4 s
};

/// A car hitting something: a noise burst and a thump, a metal panel's inharmonic modes ringing,
/// then bits of debris rattling down.
inline Buffer Crash(const CrashShape& c) {
    Rng rng(c.seed);
    const int n = Samples(c.seconds);
    Buffer b(size_t(n), 0.0);

    struct Mode {
        double hz, amp, tau;
    };
    std::vector<Mode> modes;
    for (int k = 0; k < c.modes; ++k) {
        const double hz = c.modeBase * std::pow(2.0, rng.Range(0.0, 4.3));
        const double tau = c.ring * std::pow(c.modeBase / hz, 0.6) * rng.Range(0.7, 1.3);
        modes.push_back({hz, rng.Range(0.4, 1.0) / std::sqrt(1.0 + k), tau});
    }
    for (const Mode& m : modes) AddMode(b, 0, m.hz, 0.35 * m.amp, m.tau);

    // Thump: a low sine falling in pitch.
    {
        Buffer thud(size_t(Samples(0.5)));
        double phase = 0.0;
        for (size_t i = 0; i < thud.size(); ++i) {
            const double t = double(i) / kRate;
            const double hz = c.thudHz * (0.7 + 0.3 * Decay(t, 0.05));
            phase += hz / kRate;
            thud[i] = 1.1 * Decay(t, 0.09) * std::sin(kTwoPi * phase);
        }
        Mix(b, thud, 0);
    }
    // First burst: broadband at the hit, its brightness falling fast.
    {
        const int m = Samples(0.35);
        Buffer burst(static_cast<size_t>(m));
        Svf f;
        for (int i = 0; i < m; ++i) {
            const double t = double(i) / kRate;
            const double x = rng.Bipolar() * Strike(t, 0.0008, 0.06);
            burst[size_t(i)] = c.noise * f.Low(x, 1200.0 + 6500.0 * Decay(t, 0.08), 0.9);
        }
        Mix(b, burst, 0);
    }
    // Crumpling: many tiny bright clicks while the panel folds.
    for (int k = 0; k < c.crunch; ++k) {
        const long at = long(rng.Range(0.0, 0.4) * rng.Range(0.3, 1.0) * kRate);
        AddMode(b, at, rng.Range(2000.0, 6500.0), rng.Range(0.05, 0.25), rng.Range(0.001, 0.004));
    }
    // Debris: later, smaller hits exciting a few of the panel's modes.
    for (int k = 0; k < c.debris; ++k) {
        const double u = rng.Uniform();
        const double t = 0.08 + u * u * c.seconds * 0.55;
        const double amp = rng.Range(0.15, 0.45) * (1.0 - t / c.seconds);
        const long at = long(t * kRate);
        for (int j = 0; j < 3; ++j) {
            const Mode& m = modes[size_t(rng.Next() % modes.size())];
            AddMode(b, at, m.hz * rng.Range(0.97, 1.03), amp * m.amp * 0.5, m.tau * 0.25);
        }
        const int burstLen = Samples(0.02);
        Buffer hit(static_cast<size_t>(burstLen));
        Svf f;
        for (int i = 0; i < burstLen; ++i)
            hit[size_t(i)] = amp * 0.5 * f.Band(rng.Bipolar(), 3000.0, 1.0) * Decay(i / double(kRate), 0.004);
        Mix(b, hit, at);
    }
    Normalize(b, 1.0);
    SoftClip(b, 1.8);
    FadeEnds(b, 0.0005, 0.15);
    Normalize(b, 0.89);
    return b;
}

/// Three crashes: a heavy body slam, a crumpling crunch, a ringing clang.
inline Buffer Crash1() {
    return Crash({2001, 1.6, 62.0, 180.0, 28, 0.35, 1.0, 9, 30});
}
inline Buffer Crash2() {
    return Crash({2002, 1.3, 85.0, 380.0, 20, 0.22, 1.3, 5, 90});
}
inline Buffer Crash3() {
    return Crash({2003, 2.0, 55.0, 240.0, 24, 0.6, 0.7, 12, 10});
}

/// Coin picked up: two bright bell notes a fourth apart (B5 then E6).
inline Buffer Coin() {
    const int n = Samples(0.7);
    Buffer b(size_t(n), 0.0);
    const double notes[2][3] = {{NoteHz(83), 0.0, 0.07}, {NoteHz(88), 0.075, 0.22}};
    for (const auto& note : notes) {
        const double hz = note[0];
        const long at = long(note[1] * kRate);
        const double tau = note[2];
        AddMode(b, at, hz, 0.8, tau, 0.002);
        AddMode(b, at, 2.0 * hz, 0.35, tau * 0.6, 0.002);
        AddMode(b, at, 3.0 * hz, 0.18, tau * 0.4, 0.002);
        AddMode(b, at, 4.0 * hz, 0.08, tau * 0.3, 0.002);
    }
    FadeEnds(b, 0.001, 0.08);
    Normalize(b, 0.8);
    return b;
}

/// Brick wall coming down: a crack, then dozens of masonry knocks thinning out, over a gritty rumble.
inline Buffer Bricks() {
    Rng rng(3001);
    const double seconds = 1.8;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    auto knock = [&](double t, double amp, double bodyHz) {
        const long at = long(t * kRate);
        AddMode(b, at, bodyHz, amp, rng.Range(0.012, 0.03));
        AddMode(b, at, bodyHz * rng.Range(2.3, 3.1), amp * 0.5, rng.Range(0.006, 0.012));
        const int m = Samples(0.03);
        Buffer grit(static_cast<size_t>(m));
        Svf f;
        const double centre = rng.Range(900.0, 3200.0);
        for (int i = 0; i < m; ++i)
            grit[size_t(i)] =
                amp * 1.2 * f.Band(rng.Bipolar(), centre, 1.4) * Decay(i / double(kRate), 0.006);
        Mix(b, grit, at);
    };
    knock(0.0, 1.0, 140.0);
    knock(0.01, 0.8, 210.0);
    for (int k = 0; k < 70; ++k) {
        const double u = rng.Uniform();
        const double t = 0.02 + u * u * (seconds - 0.35);
        knock(t, rng.Range(0.2, 0.7) * (1.0 - 0.6 * t / seconds), rng.Range(150.0, 420.0));
    }
    Svf rf;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        b[size_t(i)] += 0.5 * rf.Low(rng.Bipolar(), 500.0) * Strike(t, 0.01, 0.35);
    }
    Normalize(b, 1.0);
    SoftClip(b, 1.5);
    FadeEnds(b, 0.0005, 0.2);
    Normalize(b, 0.89);
    return b;
}

/// Explosion: a crack, a deep boom falling in pitch, a burst of fire noise closing down, rumble.
inline Buffer Blast() {
    Rng rng(3002);
    const double seconds = 2.8;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    double phase = 0.0;
    Svf fire, rumble, crack;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double hz = 28.0 + 70.0 * Decay(t, 0.18);
        phase += hz / kRate;
        double v = 1.3 * Strike(t, 0.004, 0.45) * std::sin(kTwoPi * phase);
        const double x = rng.Bipolar();
        v += 1.1 * Strike(t, 0.002, 0.3) * fire.Low(x, 180.0 + 4200.0 * Decay(t, 0.12), 0.8);
        v += 0.9 * Strike(t, 0.02, 0.8) * rumble.Low(x, 120.0, 0.9);
        v += 0.7 * Decay(t, 0.006) * crack.High(x, 2000.0);
        b[size_t(i)] = v;
    }
    Normalize(b, 1.0);
    SoftClip(b, 2.2);
    FadeEnds(b, 0.0005, 0.4);
    Normalize(b, 0.89);
    return b;
}

/// Sling being pulled: rubber creaking, its stick-slip rate and pitch rising with the tension.
inline Buffer Stretch() {
    Rng rng(3003);
    const double seconds = 0.9;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    double t = 0.02;
    while (t < seconds - 0.05) {
        const double u = t / seconds;
        const double rate = 35.0 * std::pow(110.0 / 35.0, u);  // creaks per second
        const double hz = 520.0 * std::pow(2.0, 1.3 * u) * rng.Range(0.95, 1.05);
        const double amp = (0.35 + 0.65 * u) * rng.Range(0.7, 1.0);
        const long at = long(t * kRate);
        AddMode(b, at, hz, amp, 0.006);
        AddMode(b, at, hz * 2.02, amp * 0.4, 0.003);
        AddMode(b, at, hz * 0.5, amp * 0.5, 0.009);
        t += (1.0 / rate) * rng.Range(0.8, 1.2);
    }
    // The band's body: a faint rising buzz under the creaks.
    Osc osc;
    Svf f;
    for (int i = 0; i < n; ++i) {
        const double u = double(i) / n;
        const double hz = 60.0 * std::pow(2.0, 1.6 * u);
        b[size_t(i)] += 0.25 * u * f.Band(osc.Saw(hz), 700.0 + 900.0 * u, 2.0);
    }
    FadeEnds(b, 0.03, 0.08);
    Normalize(b, 0.8);
    return b;
}

/// Sling released: a whip crack, a falling whoosh and the band's low twang (a plucked string).
inline Buffer Release() {
    Rng rng(3004);
    const double seconds = 0.7;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    // Twang: a Karplus-Strong string at about 110 Hz.
    {
        const int delay = kRate / 110;
        std::vector<double> line(static_cast<size_t>(delay));
        for (double& s : line) s = rng.Bipolar();
        double last = 0.0;
        for (int i = 0; i < n; ++i) {
            const size_t j = size_t(i % delay);
            const double next = line[j];
            const double avg = 0.996 * 0.5 * (next + last);
            last = next;
            line[j] = avg;
            b[size_t(i)] += 0.7 * next * Decay(double(i) / kRate, 0.25);
        }
    }
    // Whoosh: band-passed noise sweeping down.
    Svf wf, cf;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double x = rng.Bipolar();
        b[size_t(i)] += 0.9 * Strike(t, 0.01, 0.08) * wf.Band(x, 600.0 + 3200.0 * Decay(t, 0.07), 1.5);
        b[size_t(i)] += 0.8 * Decay(t, 0.003) * cf.High(x, 1500.0);
    }
    FadeEnds(b, 0.0005, 0.15);
    Normalize(b, 0.89);
    return b;
}

/// A chiptune note: a pulse wave with a soft attack, a little vibrato and a low-pass for warmth.
inline Buffer ChipNote(double hz, double seconds, double width, double vibrato, double tau) {
    const int n = Samples(seconds);
    Buffer b(static_cast<size_t>(n));
    Osc osc;
    Svf f;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double v = 1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.15);
        const double env = std::min(1.0, t / 0.008) * Decay(t, tau) * std::min(1.0, (seconds - t) / 0.03);
        b[size_t(i)] = env * f.Low(osc.Square(hz * v, width), 2600.0);
    }
    return b;
}

/// Shot failed: a sad run down a minor triad (G4, E-flat 4, C4) landing on a long, wavering G3.
inline Buffer FailJingle() {
    Buffer b(size_t(Samples(1.9)), 0.0);
    const double step = 0.24;
    Mix(b, ChipNote(NoteHz(67), step, 0.5, 0.0, 0.3), 0);
    Mix(b, ChipNote(NoteHz(63), step, 0.5, 0.0, 0.3), Samples(step));
    Mix(b, ChipNote(NoteHz(60), step, 0.5, 0.0, 0.3), Samples(2 * step));
    Mix(b, ChipNote(NoteHz(55), 1.1, 0.35, 0.012, 0.5), Samples(3 * step));
    FadeEnds(b, 0.001, 0.05);
    Normalize(b, 0.75);
    return b;
}

/// Level won: a rising C major arpeggio into a bright held chord.
inline Buffer WinJingle() {
    Buffer b(size_t(Samples(2.0)), 0.0);
    const double step = 0.11;
    const int arp[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) Mix(b, ChipNote(NoteHz(arp[k]), 0.2, 0.5, 0.0, 0.12), Samples(k * step), 0.8);
    const long chordAt = Samples(4 * step);
    for (int m : {72, 76, 79, 84}) {
        Mix(b, ChipNote(NoteHz(m), 1.4, 0.25, 0.006, 0.6), chordAt, 0.45);
        AddMode(b, chordAt, NoteHz(m) * 2.0, 0.08, 0.4, 0.004);
    }
    FadeEnds(b, 0.001, 0.05);
    Normalize(b, 0.8);
    return b;
}

/// A UI click: a short, soft blip.
inline Buffer Click() {
    Rng rng(4001);
    Buffer b(size_t(Samples(0.06)), 0.0);
    AddMode(b, 0, 1750.0, 0.8, 0.006);
    AddMode(b, 0, 3400.0, 0.25, 0.003);
    Svf f;
    for (int i = 0; i < Samples(0.004); ++i) b[size_t(i)] += 0.3 * f.High(rng.Bipolar(), 3000.0);
    FadeEnds(b, 0.0003, 0.02);
    Normalize(b, 0.7);
    return b;
}

/// Typewriter key: a sharp metal clack with a hollow body under it.
inline Buffer TypewriterTick() {
    Rng rng(4002);
    Buffer b(size_t(Samples(0.08)), 0.0);
    Svf f;
    for (int i = 0; i < Samples(0.006); ++i)
        b[size_t(i)] += 0.8 * f.Band(rng.Bipolar(), 3600.0, 1.2) * Decay(i / double(kRate), 0.0015);
    AddMode(b, 0, 2450.0, 0.5, 0.008);
    AddMode(b, 0, 5100.0, 0.2, 0.003);
    AddMode(b, Samples(0.002), 420.0, 0.45, 0.012);
    FadeEnds(b, 0.0003, 0.03);
    Normalize(b, 0.7);
    return b;
}

/// Fortune-wheel peg flicking the pointer: a dry, bright plastic tick.
inline Buffer WheelTick() {
    Rng rng(4003);
    Buffer b(size_t(Samples(0.05)), 0.0);
    AddMode(b, 0, 1500.0, 0.7, 0.005);
    AddMode(b, 0, 3150.0, 0.4, 0.0025);
    AddMode(b, 0, 4700.0, 0.2, 0.0015);
    Svf f;
    for (int i = 0; i < Samples(0.002); ++i) b[size_t(i)] += 0.4 * f.High(rng.Bipolar(), 4000.0);
    FadeEnds(b, 0.0003, 0.015);
    Normalize(b, 0.7);
    return b;
}

/// Reward collected: a quick sparkling run of bell notes up a pentatonic scale, with glints.
inline Buffer Reward() {
    Rng rng(4004);
    const double seconds = 1.7;
    Buffer b(size_t(Samples(seconds)), 0.0);
    const int run[9] = {72, 74, 76, 79, 81, 84, 86, 88, 91};
    for (int k = 0; k < 9; ++k) {
        const long at = Samples(0.065 * k);
        const double hz = NoteHz(run[k]);
        const double tau = k == 8 ? 0.45 : 0.22;
        AddMode(b, at, hz, 0.6, tau, 0.002);
        AddMode(b, at, hz * 2.76, 0.18, tau * 0.4, 0.002);  // a bell's inharmonic partial
        AddMode(b, at, hz * 2.0, 0.15, tau * 0.6, 0.002);
    }
    for (int k = 0; k < 40; ++k) {
        const double t = rng.Range(0.05, 1.1);
        AddMode(b, Samples(t), rng.Range(3500.0, 8000.0), rng.Range(0.03, 0.12) * (1.2 - t), 0.03, 0.001);
    }
    FadeEnds(b, 0.001, 0.12);
    Normalize(b, 0.8);
    return b;
}

/// Engine starting: the starter motor cranking, then the engine catching and settling to idle.
inline Buffer EngineStart() {
    Rng rng(4005);
    const double seconds = 1.8;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    // Starter: a whining motor with the compression strokes pulsing it.
    Osc whine;
    Svf wf;
    for (int i = 0; i < Samples(0.65); ++i) {
        const double t = double(i) / kRate;
        const double hz = 180.0 + 140.0 * std::min(1.0, t / 0.3);
        const double pulse = 0.55 + 0.45 * std::sin(kTwoPi * 11.0 * t);
        b[size_t(i)] += 0.3 * pulse * wf.Band(whine.Saw(hz), hz * 2.0, 2.0) * std::min(1.0, t / 0.02);
    }
    // Catch: strokes come fast, overshoot, then settle.
    double t = 0.55;
    while (t < seconds - 0.05) {
        const double u = (t - 0.55);
        const double hz = 30.0 + 70.0 * std::exp(-std::pow((u - 0.25) / 0.18, 2.0)) + 12.0 * u;
        const double amp = std::min(1.0, u / 0.08 + 0.3) * (1.0 + 0.25 * rng.Bipolar());
        Mix(b, FiringPulse(rng, amp, 0.9), long(t * kRate));
        t += 1.0 / hz;
    }
    Normalize(b, 1.0);
    SoftClip(b, 1.5);
    FadeEnds(b, 0.002, 0.35);
    Normalize(b, 0.85);
    return b;
}

/// Car pulling away hard off the sling: engine strokes rising from a low rumble to a high rev.
inline Buffer Accelerate() {
    Rng rng(4006);
    const double seconds = 1.6;
    const int n = Samples(seconds);
    Buffer b(size_t(n), 0.0);
    double t = 0.0;
    while (t < seconds - 0.02) {
        const double u = t / seconds;
        const double hz = 45.0 + 120.0 * (1.0 - std::exp(-2.2 * u));
        Mix(b, FiringPulse(rng, 1.0 + 0.2 * rng.Bipolar(), 0.9 + 0.5 * u), long(t * kRate));
        t += 1.0 / hz;
    }
    Svf intake;
    for (int i = 0; i < n; ++i) {
        const double u = double(i) / n;
        b[size_t(i)] += 0.15 * u * intake.Band(rng.Bipolar(), 900.0 + 1500.0 * u, 1.5);
    }
    Normalize(b, 1.0);
    SoftClip(b, 1.6);
    FadeEnds(b, 0.003, 0.3);
    Normalize(b, 0.85);
    return b;
}

}  // namespace sfx
