/*
 * Makes test signals, encodes them and judges the MP3 streams that result. Signals are synthesised
 * by running sox into files of a Scratch directory and read back as 16-bit PCM, which encode then
 * feeds to the encoder one frame at a time. The decode functions run external decoders on an MP3
 * file and take the rate and channel count of their headerless output from the stream's first
 * frame header. The measuring functions reduce PCM to decibels by correlation, least squares or an
 * FFT. Failures of sox or of encoding calls throw, while faults in a stream are returned as text
 * for the test to report.
 */
#include "audio/encoder/testsupport/Mp3TestSupport.h"

#include "platform/testkit/HostFiles.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <complex>
#include <sstream>
#include <stdexcept>

namespace mp3test {

// Relies on the command going through a shell, since callers pass quoted paths and redirections.
// The appended redirect sends stderr to wherever the command's stdout points, which for a plain
// command is the returned text. The exit code stays -1 unless the runner sets it.
int run(const std::string& command, std::string* output)
{
    int exit_code = -1;
    std::string out = testkit::run_program(command + " 2>&1", "", &exit_code);
    if (output)
        *output = out;
    return exit_code;
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::string bytes = testkit::read_host_file(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    testkit::write_host_file(path, std::string(bytes.begin(), bytes.end()));
}

namespace {

// Raw files carry no format, so rate and channels must be those the file was written with. Samples
// are little-endian pairs: bytes 0x34 0x12 give 0x1234, and the cast turns 0xFFFF into -1. An odd
// last byte is dropped.
Pcm read_raw(const std::string& path, int rate, int channels)
{
    std::vector<uint8_t> bytes = read_file(path);
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return pcm;
}

// The attribute makes the compiler check the arguments against the pattern, as it does for printf.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char text[1024];
    va_list args;
    va_start(args, pattern);
    // Text beyond 1023 characters is cut off, so output of unbounded length, such as a decoder's
    // messages, has to be joined with + outside this function.
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Noise and silence made repeatable (-R) and without dither (-D).
std::string sox_output(const Scratch& scratch, const std::string& name, int rate, int channels)
{
    // Returns an unfinished command: -n gives sox an empty input, and callers append the effects
    // that create the sound. The extension of name picks the container, .raw for bare samples or
    // .wav for a file that carries its own format.
    return format("sox -R -D -n -r %d -c %d -b 16 -e signed-integer '%s'", rate, channels,
                  scratch.file(name).c_str());
}

// Throws with sox's own output, so that a missing or failing sox ends the test instead of leaving
// a stale or empty signal to be measured.
void sox_or_fail(const std::string& command)
{
    std::string out;
    if (run(command, &out) != 0)
        throw std::runtime_error("sox failed: " + command + "\n" + out);
}

} // namespace

Pcm sox_synth(const Scratch& scratch, int rate, int channels, const std::string& synth)
{
    sox_or_fail(sox_output(scratch, "synth.raw", rate, channels) + " synth " + synth);
    return read_raw(scratch.file("synth.raw"), rate, channels);
}

Pcm mix_fixture(const Scratch& scratch, int rate, int channels)
{
    // The sweep's upper end stays below half the rate: 44100 Hz gives 19845 Hz.
    int top = rate * 45 / 100;
    bool two = channels == 2;
    // A second generator in the synth effect feeds the second channel, here a sweep running the
    // other way; for one channel the placeholder is empty. The temporary string behind c_str()
    // lives until the whole call is done.
    sox_or_fail(sox_output(scratch, "sweep.wav", rate, channels)
                + format(" synth 1 sine 50-%d %s vol 0.5", top, two ? format("sine %d-60", top).c_str() : ""));
    sox_or_fail(sox_output(scratch, "noise.wav", rate, channels)
                + format(" synth 0.5 whitenoise %s vol 0.3", two ? "pinknoise" : ""));
    sox_or_fail(sox_output(scratch, "clicks.wav", rate, channels)
                + format(" synth 0.3 square 10 %s vol 0.5", two ? "square 7" : ""));
    // The empty input never ends by itself, so trim is what gives the silence its length.
    sox_or_fail(sox_output(scratch, "silence.wav", rate, channels) + " trim 0 0.3");
    // Without -m sox joins its inputs end to end: 1 + 0.5 + 0.3 + 0.3 = 2.1 seconds, passing from
    // tonal to noisy to transient to silent.
    sox_or_fail(format("sox '%s' '%s' '%s' '%s' -t raw '%s'", scratch.file("sweep.wav").c_str(),
                       scratch.file("noise.wav").c_str(), scratch.file("clicks.wav").c_str(),
                       scratch.file("silence.wav").c_str(), scratch.file("mix.raw").c_str()));
    return read_raw(scratch.file("mix.raw"), rate, channels);
}

// Layers three stereo parts with -m, where mix_fixture puts its parts one after another. The parts
// are stereo whatever channels says; for mono the final remix adds half of each side, which keeps
// the sum within the range of one.
Pcm music_fixture(const Scratch& scratch, int rate, int channels, double seconds)
{
    sox_or_fail(sox_output(scratch, "chord.wav", rate, 2)
                + format(" synth %.3f sawtooth 110 sawtooth 165 vol 0.3 lowpass 2500 tremolo 0.5 40", seconds));
    sox_or_fail(sox_output(scratch, "melody.wav", rate, 2)
                + format(" synth %.3f sine 440-880 sine 660-330 tremolo 6 20 vol 0.2", seconds));
    sox_or_fail(sox_output(scratch, "beat.wav", rate, 2)
                + format(" synth %.3f pinknoise pinknoise vol 0.15 tremolo 2 100 highpass 1500", seconds));
    sox_or_fail(format("sox -R -D -m '%s' '%s' '%s' -t raw -e signed-integer -b 16 '%s' %s", scratch.file("chord.wav").c_str(),
                       scratch.file("melody.wav").c_str(), scratch.file("beat.wav").c_str(), scratch.file("music.raw").c_str(),
                       channels == 1 ? "remix 1v0.5,2v0.5" : ""));
    return read_raw(scratch.file("music.raw"), rate, channels);
}

Pcm tone_fixture(const Scratch& scratch, int rate, int channels, double frequency, double dbfs,
                 double lead, double seconds)
{
    // vol takes a linear factor, so -20 dB becomes 0.1. pad puts lead seconds of silence in front,
    // and the result lasts lead + seconds.
    sox_or_fail(sox_output(scratch, "tone.raw", rate, channels)
                + format(" synth %.6f sine %.3f vol %.6f pad %.6f", seconds, frequency,
                         std::pow(10.0, dbfs / 20.0), lead));
    return read_raw(scratch.file("tone.raw"), rate, channels);
}

// Walks the stream by computing each frame's length from its header and expecting the next header
// exactly there, so a wrong length shows up as a lost sync word. On a fault it returns the frames
// before it and fills error; on success error is cleared. For example 0xFFFB50C4 is MPEG-1 Layer
// III, 64 kbit/s, 44100 Hz, unpadded, and 9216000 / 44100 gives 208 bytes.
std::vector<FrameHeader> walk_frames(const std::vector<uint8_t>& bytes, std::string* error)
{
    static const int v1_kbps[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1 };
    static const int v2_kbps[16] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1 };
    static const int v1_rates[4] = { 44100, 48000, 32000, -1 };
    std::vector<FrameHeader> frames;
    size_t pos = 0;
    // Captures by reference, so the message gives the position and frame count at the moment of
    // the fault.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = format("at byte %zu (frame %zu): ", pos, frames.size()) + why;
        return frames;
    };
    while (pos < bytes.size()) {
        if (pos + 4 > bytes.size())
            return fail("a truncated header");
        FrameHeader h;
        h.word = uint32_t(bytes[pos]) << 24 | uint32_t(bytes[pos + 1]) << 16 | uint32_t(bytes[pos + 2]) << 8 | bytes[pos + 3];
        if ((h.word & 0xFFE00000u) != 0xFFE00000u)
            return fail("no sync word");
        int id = (h.word >> 19) & 3;
        if (id == 1)
            return fail("reserved version");
        h.version = id == 3 ? 1 : id == 2 ? 2 : 25;
        h.layer = 4 - int((h.word >> 17) & 3);
        h.crc = ((h.word >> 16) & 1) == 0;
        int bitrate_index = (h.word >> 12) & 15;
        int rate_index = (h.word >> 10) & 3;
        h.padding = (h.word >> 9) & 1;
        h.mode = (h.word >> 6) & 3;
        h.mode_extension = (h.word >> 4) & 3;
        h.kbps = h.version == 1 ? v1_kbps[bitrate_index] : v2_kbps[bitrate_index];
        // Index 0 (free format) and index 15 (forbidden) come out of the tables as 0 and -1, and
        // both are refused here, before the rate is used as a divisor.
        if (h.layer != 3 || h.kbps <= 0 || v1_rates[rate_index] < 0)
            return fail("not a Layer III header of a fixed bit rate");
        // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
        h.rate = v1_rates[rate_index] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
        // The factor is samples per frame / 8 * 1000: 1152 gives 144000 and 576 gives 72000. The
        // division truncates, and padding adds one byte. The shortest possible length is 24, so
        // the walk always advances.
        h.length = (h.version == 1 ? 144000 : 72000) * h.kbps / h.rate + h.padding;
        frames.push_back(h);
        pos += size_t(h.length);
    }
    // The loop can only leave with pos at the end or beyond it; beyond means the last header
    // promised more bytes than there are.
    if (pos != bytes.size())
        return fail("the last frame runs past the end of the file");
    if (error)
        error->clear();
    return frames;
}

namespace {

// The command must write its samples to raw. Only the first header is needed to interpret them, so
// a fault later in the stream is not reported here; without any frame, rate and channels are 0. A
// decoder failure is left in exit_code and does not throw.
Decoded decode_with(const Scratch& scratch, const std::string& mp3, const std::string& command,
                    const std::string& raw)
{
    Decoded d;
    d.exit_code = run(command, &d.messages);
    std::string error;
    std::vector<FrameHeader> frames = walk_frames(read_file(mp3), &error);
    int rate = frames.empty() ? 0 : frames[0].rate;
    int channels = frames.empty() ? 0 : frames[0].mode == 3 ? 1 : 2;
    d.pcm = read_raw(raw, rate, channels);
    return d;
}

bool has_any(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text.find(w) != std::string::npos)
            return true;
    return false;
}

} // namespace

Decoded decode_ffmpeg(const Scratch& scratch, const std::string& mp3)
{
    std::string raw = scratch.file("ffmpeg.raw");
    // -nostdin keeps ffmpeg away from the test's own input, and -y lets it overwrite the output of
    // an earlier decode in the same directory.
    return decode_with(scratch, mp3, format("ffmpeg -nostdin -v error -i '%s' -f s16le -y '%s'", mp3.c_str(), raw.c_str()), raw);
}

Decoded decode_mpg123(const Scratch& scratch, const std::string& mp3)
{
    std::string raw = scratch.file("mpg123.raw");
    return decode_with(scratch, mp3, format("mpg123 -q -e s16 -s '%s' > '%s'", mp3.c_str(), raw.c_str()), raw);
}

Decoded decode_madplay(const Scratch& scratch, const std::string& mp3)
{
    std::string raw = scratch.file("madplay.raw");
    return decode_with(scratch, mp3, format("madplay -q -b 16 -o 'raw:%s' '%s'", raw.c_str(), mp3.c_str()), raw);
}

// explode and -xerror turn decoding errors into a failing exit, and the null output discards the
// audio. An empty result needs both exit code 0 and no message at all.
std::string ffmpeg_strict_complaints(const std::string& mp3)
{
    std::string out;
    int rc = run(format("ffmpeg -nostdin -v error -err_detect explode -xerror -i '%s' -f null -", mp3.c_str()), &out);
    return rc == 0 && out.empty() ? std::string() : format("exit %d: ", rc) + out;
}

std::string mpg123_test_complaints(const std::string& mp3)
{
    std::string out;
    int rc = run(format("mpg123 -t '%s'", mp3.c_str()), &out);
    // The exit code alone is not relied on; the messages are searched too. The search is
    // case-sensitive, and leaving out the first letter lets "rror" match both "Error" and "error".
    if (rc != 0 || has_any(out, { "Note:", "rror", "arning", "Illegal", "Skipped", "[src/" }))
        return format("exit %d: ", rc) + out;
    return {};
}

std::string madplay_complaints(const Scratch& scratch, const std::string& mp3)
{
    std::string out;
    int rc = run(format("madplay -q -o 'raw:%s' '%s'", scratch.file("check.raw").c_str(), mp3.c_str()), &out);
    if (rc != 0 || has_any(out, { "error", "rror" }))
        return format("exit %d: ", rc) + out;
    return {};
}

// Correlates a stretch with a sine and cosine at one frequency and returns the peak amplitude in
// dB of full scale: a sine peaking at 16384 gives -6.02. Combining both parts with hypot makes the
// tone's phase irrelevant.
double tone_level_db(const Pcm& pcm, int channel, double frequency, size_t begin, size_t count)
{
    // Limits the stretch to what exists; the comparison comes first because an unsigned
    // subtraction would wrap when begin lies past the end.
    count = std::min(count, pcm.frames() > begin ? pcm.frames() - begin : 0);
    if (count == 0)
        return -200;
    double re = 0, im = 0, weight = 0;
    for (size_t n = 0; n < count; ++n) {
        // The Hann window fades the ends, so a stretch that is not a whole number of periods leaks
        // little from other frequencies. Dividing by the summed weight later undoes its loss of
        // level.
        double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(n) / double(count));
        double x = pcm.samples[(begin + n) * size_t(pcm.channels) + size_t(channel)] / 32768.0;
        double phase = 2 * M_PI * frequency * double(n) / pcm.rate;
        re += w * x * std::cos(phase);
        im += w * x * std::sin(phase);
        weight += w;
    }
    double amplitude = 2 * std::hypot(re, im) / weight;
    return 20 * std::log10(std::max(amplitude, 1e-10));
}

// Fits a sine of known frequency plus a constant by least squares and compares the power of the
// sine with what the fit leaves over. Needs at least three samples and a frequency strictly
// between 0 and half the rate; otherwise the equations are singular.
double tone_snr_db(const Pcm& pcm, int channel, double frequency, size_t begin, size_t count)
{
    count = std::min(count, pcm.frames() > begin ? pcm.frames() - begin : 0);
    if (count == 0)
        return -200;
    // Normal equations of x = a cos + b sin + c.
    double m[3][4] = {};
    auto sample = [&](size_t n) { return pcm.samples[(begin + n) * size_t(pcm.channels) + size_t(channel)] / 32768.0; };
    auto basis = [&](size_t n, double* v) {
        double phase = 2 * M_PI * frequency * double(n) / pcm.rate;
        v[0] = std::cos(phase);
        v[1] = std::sin(phase);
        v[2] = 1;
    };
    for (size_t n = 0; n < count; ++n) {
        double v[3];
        basis(n, v);
        double x = sample(n);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += v[i] * v[j];
            m[i][3] += v[i] * x;
        }
    }
    // Elimination without row exchanges is enough because the matrix is a sum of products v[i] *
    // v[j], hence symmetric and, for independent basis functions, positive definite.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j)
                m[k][j] -= f * m[i][j];
        }
    double c[3];
    for (int i = 2; i >= 0; --i) {
        double sum = m[i][3];
        for (int j = i + 1; j < 3; ++j)
            sum -= m[i][j] * c[j];
        c[i] = sum / m[i][i];
    }
    double tone = 0, rest = 0;
    for (size_t n = 0; n < count; ++n) {
        double v[3];
        basis(n, v);
        // The constant c[2] is left out of the tone and also taken off the remainder, so an offset
        // counts neither as signal nor as noise.
        double fitted = c[0] * v[0] + c[1] * v[1];
        double r = sample(n) - fitted - c[2];
        tone += fitted * fitted;
        rest += r * r;
    }
    return 10 * std::log10(std::max(tone, 1e-30) / std::max(rest, 1e-30));
}

double aligned_snr_db(const Pcm& reference, const Pcm& decoded, int channel, size_t begin, size_t count,
                      size_t max_delay)
{
    // Every delay tried below reads up to begin + count + max_delay in decoded, so the whole range
    // is checked once here.
    if (begin + count > reference.frames() || begin + count + max_delay > decoded.frames())
        return -200;
    auto ref = [&](size_t n) { return double(reference.samples[n * size_t(reference.channels) + size_t(channel)]); };
    auto dec = [&](size_t n) { return double(decoded.samples[n * size_t(decoded.channels) + size_t(channel)]); };
    // The delay from a stretch of the signal; the ratio over all of it.
    const size_t probe = std::min<size_t>(count, 8192);
    size_t best = 0;
    double best_score = -1;
    for (size_t d = 0; d <= max_delay; ++d) {
        double cross = 0, energy = 0;
        for (size_t n = begin; n < begin + probe; ++n) {
            cross += ref(n) * dec(n + d);
            energy += dec(n + d) * dec(n + d);
        }
        // Dividing by the decoded energy stops a loud passage from winning over the true match.
        // The reference energy is the same for every delay and can be left out.
        double score = energy > 0 ? cross / std::sqrt(energy) : 0;
        if (score > best_score) {
            best_score = score;
            best = d;
        }
    }
    double cross = 0, energy = 0;
    for (size_t n = begin; n < begin + count; ++n) {
        cross += ref(n) * dec(n + best);
        energy += ref(n) * ref(n);
    }
    if (energy == 0)
        return -200;
    // The least-squares gain means a pure change of level is not counted as noise: a decode at
    // exactly half level leaves no remainder.
    const double gain = cross / energy;
    double signal = 0, rest = 0;
    for (size_t n = begin; n < begin + count; ++n) {
        double r = dec(n + best) - gain * ref(n);
        signal += gain * gain * ref(n) * ref(n);
        rest += r * r;
    }
    return 10 * std::log10(std::max(signal, 1e-30) / std::max(rest, 1e-30));
}

// Full scale is 0 dB for a constant signal, so a full-scale sine reads about -3 dB. Silence and an
// empty stretch both give -200.
double rms_db(const Pcm& pcm, int channel, size_t begin, size_t count)
{
    count = std::min(count, pcm.frames() > begin ? pcm.frames() - begin : 0);
    double sum = 0;
    for (size_t n = 0; n < count; ++n) {
        double x = pcm.samples[(begin + n) * size_t(pcm.channels) + size_t(channel)] / 32768.0;
        sum += x * x;
    }
    return count ? 10 * std::log10(std::max(sum / double(count), 1e-20)) : -200;
}

namespace {

// In-place radix-2 transform without scaling; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Puts the entries in bit-reversed order, with j counting as i does but carrying from the top
    // bit down: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair
    // from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

// Sums the power spectra of half-overlapping Hann-windowed blocks and returns the share at or
// above frequency. A last partial block is dropped, so input shorter than 2048 frames gives -300,
// as silence does.
double energy_above_db(const Pcm& pcm, int channel, double frequency)
{
    const size_t n = 2048;
    std::vector<double> power(n / 2 + 1, 0.0);
    for (size_t start = 0; start + n <= pcm.frames(); start += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
            a[i] = w * pcm.samples[(start + i) * size_t(pcm.channels) + size_t(channel)];
        }
        fft(a);
        for (size_t k = 0; k <= n / 2; ++k)
            power[k] += std::norm(a[k]);
    }
    double above = 0, total = 0;
    for (size_t k = 0; k <= n / 2; ++k) {
        total += power[k];
        // Bins are rate / 2048 apart, about 21.5 Hz at 44100 Hz, so a limit of 16000 Hz starts at
        // bin 744.
        if (double(k) * pcm.rate / double(n) >= frequency)
            above += power[k];
    }
    return total > 0 ? 10 * std::log10(std::max(above / total, 1e-30)) : -300;
}

// Looks at the first channel only. threshold is a fraction of full scale, and the frame count is
// returned when nothing reaches it.
size_t onset(const Pcm& pcm, double threshold)
{
    for (size_t i = 0; i < pcm.frames(); ++i)
        if (std::abs(pcm.samples[i * size_t(pcm.channels)]) >= threshold * 32768.0)
            return i;
    return pcm.frames();
}

// Compares sample by sample without alignment, over the length both have in common. Equal samples
// give 200, and so does an empty overlap, so a test that cares about length must check it
// separately.
double agreement_db(const Pcm& a, const Pcm& b)
{
    size_t n = std::min(a.samples.size(), b.samples.size());
    double signal = 0, difference = 0;
    for (size_t i = 0; i < n; ++i) {
        double x = a.samples[i], y = b.samples[i];
        signal += x * x;
        difference += (x - y) * (x - y);
    }
    if (difference == 0)
        return 200;
    return 10 * std::log10(std::max(signal, 1.0) / difference);
}

} // namespace mp3test

#include "audio/encoder/mp3enc_settings.h"
#include "audio/encoder/mp3enc_state.h"

namespace mp3test {

// A format the encoder refuses returns with created still false; an error while encoding throws.
Encoded encode(const Pcm& pcm, int kbps)
{
    Encoded e;
    auto encoder = audio::mp3enc_create(pcm.rate, pcm.channels, kbps);
    if (!encoder)
        return e;
    e.created = true;
    e.output_rate = encoder->output_rate;
    e.version = encoder->version;
    e.frame_samples = encoder->frame_samples;
    e.lowpass_band = encoder->state->lowpass_band;
    e.mode = encoder->mode;
    const int n = audio::mp3enc_get_framesize(*encoder);
    std::vector<int16_t> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    // Unchecked output: the test records the largest call instead.
    std::vector<uint8_t> out(65536);
    for (size_t pos = 0; pos < pcm.frames(); pos += size_t(n)) {
        int count = int(std::min(size_t(n), pcm.frames() - pos));
        for (int i = 0; i < count; ++i) {
            left[size_t(i)] = pcm.samples[(pos + size_t(i)) * size_t(pcm.channels)];
            // The encoder takes separate channels, so stereo is split here; a mono signal leaves
            // right at zero.
            right[size_t(i)] = pcm.channels == 2 ? pcm.samples[(pos + size_t(i)) * 2 + 1] : 0;
        }
        int bytes = audio::mp3enc_encode_buffer(*encoder, left.data(), right.data(), count, out.data(), 0);
        if (bytes < 0)
            throw std::runtime_error("encode_buffer failed");
        e.largest_call = std::max(e.largest_call, bytes);
        e.bytes.insert(e.bytes.end(), out.begin(), out.begin() + bytes);
    }
    // The flush has to follow the last block to bring out what the encoder still holds. Its size
    // goes into flush_bytes and is not counted in largest_call.
    int bytes = audio::mp3enc_encode_flush(*encoder, out.data(), 0);
    if (bytes < 0)
        throw std::runtime_error("encode_flush failed");
    e.flush_bytes = bytes;
    e.bytes.insert(e.bytes.end(), out.begin(), out.begin() + bytes);
    return e;
}

} // namespace mp3test
