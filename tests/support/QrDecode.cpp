/*
 * Writes the image to a temporary PNG, runs zbarimg on it and returns its raw output. It returns
 * nothing if writing or starting fails, zbarimg runs past 30 seconds or it exits non-zero.
 */
#include "support/QrDecode.h"
#include "support/SpawnedProcess.h"

namespace test
{
std::optional<juce::String> decodeQr (const juce::Image& image)
{
    juce::TemporaryFile png (".png");
    {
        juce::FileOutputStream out (png.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return std::nullopt;
    }

    SpawnedProcess reader;
    if (! reader.start (juce::StringArray { "zbarimg", "--quiet", "--raw", png.getFile().getFullPathName() },
                       SpawnedProcess::wantStdOut))
        return std::nullopt;
    const auto output = reader.readAllProcessOutput();
    if (! reader.waitForProcessToFinish (30000) || reader.getExitCode() != 0)
        return std::nullopt;
    // One line per code found, each ended by a line feed.
    return output.endsWithChar ('\n') ? output.dropLastCharacters (1) : output;
}
}
