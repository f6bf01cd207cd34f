// Until the programs exist, the run command says what the suite holds so far.
#include <cstdio>

// Ignores its arguments and exits with 0, as printing the text is all it does.
int main()
{
    // The adjacent literals join into one string, so each line carries its own newline. The last
    // has none because puts adds it, and a line added after it would need one put there.
    std::puts(
        "Handheld suite: the programs themselves are not built yet.\n"
        "\n"
        "Built so far: the platform layer (files, registry, threads, windows and\n"
        "messages, drawing, pictures, fonts, wave output, HTTP), the ringtone\n"
        "maker's base library, its audio engine with the MP3 encoder, and the skin\n"
        "engine's skin files, drawing and property lookups.\n"
        "\n"
        "Tools in the build folder (build/release/tools):\n"
        "  audio-decode IN OUT.wav [START END]   any MP3, WAV, Ogg Vorbis or Musepack file to WAV\n"
        "  mp3-encode IN.wav OUT.mp3 KBPS        a WAV file to a constant-bit-rate MP3 file\n"
        "  skin-compiler/skin-compiler           skin descriptions to skin files\n"
        "\n"
        "Run scripts/test.sh for the tests.");
    return 0;
}
