// jpegenc [--quality N] [--sampling H1xV1,H2xV2,H3xV3 | --grey] [--comment TEXT] INPUT OUTPUT
// Encodes any picture Qt reads into a baseline JPEG file with our encoder. Exits 0 after writing
// OUTPUT; otherwise prints one line on stderr and exits non-zero. OUTPUT is never overwritten.
// PGM and PPM files are read in place by a reader of our own; other formats through Qt, in a module
// loaded only for them, so that the common case starts without Qt.
#include "PnmFile.h"
#include "QtPicture.h"
#include "jpeg/cJpeg.h"

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Usage errors exit with 2, every other failure with 1.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

const char kUsage[] =
    "usage: jpegenc [--quality N] [--sampling H1xV1,H2xV2,H3xV3 | --grey] [--comment TEXT] INPUT OUTPUT";

struct Options {
    int quality = 75;
    // Horizontal and vertical factors of the three components in order, 2x2,1x1,1x1 unless
    // --sampling is given.
    std::array<int, 6> sampling{2, 2, 1, 1, 1, 1};
    bool samplingGiven = false;
    bool grey = false;
    std::string comment;
    std::string input, output;
};

std::optional<int> ParseInt(const std::string& text) {
    std::size_t used = 0;
    try {
        // stoi skips leading white space but the rest must all be used, so "12abc" and "" give
        // nullopt, as does a number out of int range, through the exception.
        const int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// "2x2,1x1,1x1" -> {2, 2, 1, 1, 1, 1}.
std::optional<std::array<int, 6>> ParseSampling(const std::string& text) {
    std::array<int, 6> factors{};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // Separators alternate x and comma, and the sixth factor takes the rest of the text; a
        // seventh number makes that rest "1,2", which ParseInt rejects. Factors are not
        // range-checked here.
        const char separator = i == 5 ? '\0' : (i % 2 == 0 ? 'x' : ',');
        const std::size_t end = separator == '\0' ? text.size() : text.find(separator, at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::optional<int> value = ParseInt(text.substr(at, end - at));
        if (!value)
            return std::nullopt;
        factors[static_cast<std::size_t>(i)] = *value;
        at = end + 1;
    }
    return factors;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "jpegenc: %s\n", message.c_str());
    return code;
}

// Reads the arguments; an error message when they do not make sense.
std::string ParseArguments(const std::vector<std::string>& args, Options& options) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option missing its value fails with that option's message; a value is taken as is
        // even when it starts with '-'.
        const bool hasValue = i + 1 < args.size();
        if (a == "--quality") {
            const std::optional<int> q = hasValue ? ParseInt(args[++i]) : std::nullopt;
            if (!q || *q < 1 || *q > 100)
                return "--quality takes a whole number from 1 to 100";
            options.quality = *q;
        } else if (a == "--sampling") {
            const auto factors = hasValue ? ParseSampling(args[++i]) : std::nullopt;
            if (!factors)
                return "--sampling takes H1xV1,H2xV2,H3xV3, for example 2x2,1x1,1x1";
            options.sampling = *factors;
            options.samplingGiven = true;
        } else if (a == "--grey") {
            options.grey = true;
        } else if (a == "--comment") {
            if (!hasValue)
                return "--comment takes a text";
            options.comment = args[++i];
        } else if (a == "--") {
            // Everything after -- is a file name, even when it begins with '-'; a lone '-' is a
            // file name too, since options need more than one character.
            files.insert(files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else {
            files.push_back(a);
        }
    }
    if (options.grey && options.samplingGiven)
        return "--sampling and --grey exclude each other";
    // Options may come before, between or after the two file names; any other count of names
    // prints the usage.
    if (files.size() != 2)
        return kUsage;
    options.input = files[0];
    options.output = files[1];
    return {};
}

// A surface made by the Qt module, deleted by it.
struct FreeByModule {
    // Null for surfaces built here from a PnmFile, which are deleted in this program; the module's
    // own function frees what the module allocated, since each side carries its own C++ runtime.
    JpegencFreePictureFunction free = nullptr;
    void operator()(jpeg::DrawingSurface* surface) const {
        if (free != nullptr)
            free(surface);
        else
            delete surface;
    }
};
using Surface = std::unique_ptr<jpeg::DrawingSurface, FreeByModule>;

// The picture through Qt's readers, in the module beside this program.
Surface ReadWithQt(const std::string& path, int& width, int& height, std::string& error) {
    std::error_code ignored;
    // When /proc/self/exe cannot be read, self is empty and the module name reaches dlopen bare,
    // so the loader's search path is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::string module = (self.parent_path() / kQtPictureModule).string();
    void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto read = library != nullptr
                          ? reinterpret_cast<JpegencReadPictureFunction>(dlsym(library, kQtPictureRead))
                          : nullptr;
    const auto free = library != nullptr
                          ? reinterpret_cast<JpegencFreePictureFunction>(dlsym(library, kQtPictureFree))
                          : nullptr;
    if (read == nullptr || free == nullptr) {
        error = "no picture reader (" + module + ")";
        return nullptr;
    }
    // Starts empty so a failed read that writes no reason gives an empty message.
    char reason[512] = "";
    Surface surface(read(path.c_str(), &width, &height, reason, sizeof reason), FreeByModule{free});
    if (surface == nullptr)
        error = reason;
    return surface;
}

bool Exists(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing; a path whose
    // status cannot be read sets error and counts as absent.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string error = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options);
        !error.empty())
        return Fail(kUsageError, error);

    if (!Exists(options.input))
        return Fail(kFailure, "no such file: " + options.input);
    if (Exists(options.output))
        return Fail(kFailure, "will not overwrite " + options.output);
    // pnm is declared before surface so it is destroyed after it: the RowSurface reads pnm's
    // mapping and its row callback uses pnm's page counter.
    const PnmFile pnm(options.input);
    Surface surface;
    int width = 0, height = 0;
    std::string readError;
    if (pnm.IsPnm()) {
        // A PNM with a bad header still reports its size but leaves surface null, so it fails
        // below with pnm's error instead of going to Qt.
        readError = pnm.Error();
        width = pnm.Width();
        height = pnm.Height();
        if (readError.empty())
            surface = Surface(pnm.Surface().release());
    } else {
        surface = ReadWithQt(options.input, width, height, readError);
    }
    if (surface == nullptr)
        return Fail(kFailure, "cannot read " + options.input + ": " + readError);

    try {
        jpeg::cJpeg encoder;
        encoder.Quality(options.quality);
        const auto& s = options.sampling;
        // Grey gives one component at 1x1 and zero factors for the other two.
        if (options.grey)
            encoder.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
        else
            encoder.SetSamplingFrequencies(s[0], s[1], s[2], s[3], s[4], s[5]);
        encoder.Comment(options.comment);
        encoder.SampleHDC(*surface, width, height, 0, 0);
        // A result of 2 is reported as an existing output, and any result other than 0 or 2 as a
        // usage error.
        switch (encoder.SaveFile(options.output)) {
        case 0:
            return 0;
        case 2:
            return Fail(kFailure, "will not overwrite " + options.output);
        default:
            return Fail(kUsageError, kUsage);
        }
    } catch (const jpeg::JpegError& e) {
        return Fail(kFailure, e.what());
    } catch (const std::exception& e) {
        return Fail(kFailure, e.what());
    }
}
