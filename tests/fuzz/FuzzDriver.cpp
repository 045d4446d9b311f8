// A small stand-in for libFuzzer, for compilers without it: runs a fuzz target's
// LLVMFuzzerTestOneInput on the seed inputs, then on random and mutated inputs until the time is
// up. It takes the part of libFuzzer's command line that the project uses, so that ./check runs
// both the same way:
//
//   target [-max_total_time=SECONDS] [-seed=N] [-max_len=BYTES] [-artifact_prefix=PATH]
//          [CORPUS_DIR | FILE]...
//
// A file argument is run once (to replay a crash); a folder gives seeds. A fault is caught by the
// sanitizers the target is built with, which end the process, after the input that caused it is
// written to PATH + "crash"; the driver itself only reports progress and returns 0 when the time
// is up. libFuzzer's other flags are accepted and have no effect here.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sanitizer/common_interface_defs.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<uint8_t>;
namespace fs = std::filesystem;

constexpr std::size_t kDefaultMaxLen = 4096;
constexpr double kReportSeconds = 5;
constexpr int kMaxStackedMutations = 8;
// Bytes that parsers treat specially, tried more often than chance would.
constexpr uint8_t kInteresting[] = {0,   1,   0x7f, 0x80, 0xff, '\n', '\r', ' ', '"', '\\', '/',
                                    ':', '%', '?',  '#',  '&',  '=',  '<',  '>', '{', '}',  '[',
                                    ']', ',', '0',  '9',  'a',  'z',  '-',  '.', '@'};

// libFuzzer's flags that have no meaning for this driver.
constexpr const char* kIgnoredFlags[] = {"-timeout", "-print_final_stats", "-detect_leaks",
                                         "-runs", "-jobs", "-workers"};

struct Options {
    double seconds = 10;
    unsigned seed = 0;
    std::size_t maxLen = kDefaultMaxLen;
    std::vector<Input> seeds;
    std::vector<std::string> replay;
    std::string artifactPrefix;
};

// The input being run, for the sanitizers' death callback; the callback may not allocate.
const Input* gCurrent = nullptr;
std::string gCrashPath;

// Only calls that are safe in a signal handler: it also runs when the target aborts.
void saveCurrentInput() {
    if (!gCurrent) return;
    const int fd = ::open(gCrashPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (!gCurrent->empty() && ::write(fd, gCurrent->data(), gCurrent->size()) < 0) {
        ::close(fd);
        return;
    }
    ::close(fd);
    constexpr char kSaved[] = "fuzz driver: the failing input is saved as the artifact \"crash\"\n";
    if (::write(STDERR_FILENO, kSaved, sizeof kSaved - 1) < 0) return;
}

void onAbort(int signal) {
    saveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool readFile(const fs::path& path, Input& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            const std::string prefix = std::string(flag) + "=";
            return arg.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        if (const char* v = value("-max_total_time")) {
            o.seconds = std::strtod(v, nullptr);
        } else if (const char* v = value("-seed")) {
            o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (const char* v = value("-max_len")) {
            o.maxLen = std::strtoul(v, nullptr, 10);
        } else if (const char* v = value("-artifact_prefix")) {
            o.artifactPrefix = v;
        } else if (!arg.empty() && arg[0] == '-') {
            const std::string flag = arg.substr(0, arg.find('='));
            bool known = false;
            for (const char* ignored : kIgnoredFlags) known |= flag == ignored;
            if (!known) std::fprintf(stderr, "fuzz driver: ignoring %s\n", arg.c_str());
        } else if (fs::is_directory(arg)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg)) {
                Input input;
                if (entry.is_regular_file() && readFile(entry.path(), input))
                    o.seeds.push_back(std::move(input));
            }
        } else if (fs::is_regular_file(arg)) {
            o.replay.push_back(arg);
        } else {
            std::fprintf(stderr, "fuzz driver: no file or folder %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

void run(const Input& input) {
    // A copy of exactly the input's size, so that a read past its end is seen by the sanitizer.
    const Input exact(input);
    gCurrent = &exact;
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    gCurrent = nullptr;
}

class Mutator {
public:
    Mutator(unsigned seed, std::size_t maxLen) : rng_(seed), maxLen_(maxLen) {}

    Input next(const std::vector<Input>& pool) {
        if (pool.empty() || below(8) == 0) return randomInput();
        Input input = pool[below(pool.size())];
        const int steps = 1 + static_cast<int>(below(kMaxStackedMutations));
        for (int i = 0; i < steps; ++i) mutate(input, pool);
        if (input.size() > maxLen_) input.resize(maxLen_);
        return input;
    }

private:
    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    uint8_t byte() {
        if (below(2) == 0) return kInteresting[below(std::size(kInteresting))];
        return static_cast<uint8_t>(below(256));
    }
    Input randomInput() {
        Input input(below(std::min<std::size_t>(maxLen_, 256) + 1));
        for (auto& b : input) b = byte();
        return input;
    }
    void mutate(Input& in, const std::vector<Input>& pool) {
        switch (below(7)) {
            case 0:  // flip a bit
                if (!in.empty()) in[below(in.size())] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:  // replace a byte
                if (!in.empty()) in[below(in.size())] = byte();
                break;
            case 2:  // insert bytes
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(below(in.size() + 1)),
                          below(4) + 1, byte());
                break;
            case 3: {  // erase a run
                if (in.empty()) break;
                const std::size_t at = below(in.size());
                const std::size_t n = 1 + below(std::min<std::size_t>(in.size() - at, 16));
                in.erase(in.begin() + static_cast<std::ptrdiff_t>(at),
                         in.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 4: {  // duplicate a run
                if (in.empty()) break;
                const std::size_t at = below(in.size());
                const std::size_t n = 1 + below(std::min<std::size_t>(in.size() - at, 32));
                const Input run(in.begin() + static_cast<std::ptrdiff_t>(at),
                                in.begin() + static_cast<std::ptrdiff_t>(at + n));
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(below(in.size() + 1)),
                          run.begin(), run.end());
                break;
            }
            case 5: {  // splice in a piece of another input
                const Input& other = pool[below(pool.size())];
                if (other.empty()) break;
                const std::size_t from = below(other.size());
                const std::size_t n = 1 + below(other.size() - from);
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(below(in.size() + 1)),
                          other.begin() + static_cast<std::ptrdiff_t>(from),
                          other.begin() + static_cast<std::ptrdiff_t>(from + n));
                break;
            }
            default:  // cut the end off
                if (!in.empty()) in.resize(below(in.size()));
                break;
        }
    }

    std::mt19937 rng_;
    std::size_t maxLen_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    gCrashPath = options.artifactPrefix + "crash";
    __sanitizer_set_death_callback(saveCurrentInput);
    std::signal(SIGABRT, onAbort);
    if (!options.replay.empty()) {
        for (const std::string& file : options.replay) {
            Input input;
            readFile(file, input);
            std::fprintf(stderr, "fuzz driver: running %s (%zu bytes)\n", file.c_str(),
                         input.size());
            run(input);
        }
        return 0;
    }
    if (options.seed == 0) options.seed = std::random_device{}();
    std::fprintf(stderr, "fuzz driver: seed %u, %zu seed inputs, %.0f s\n", options.seed,
                 options.seeds.size(), options.seconds);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    run({});
    for (const Input& input : options.seeds) run(input);
    Mutator mutator(options.seed, options.maxLen);
    unsigned long runs = 1 + options.seeds.size();
    double nextReport = kReportSeconds;
    while (elapsed() < options.seconds) {
        run(mutator.next(options.seeds));
        ++runs;
        if (elapsed() >= nextReport) {
            std::fprintf(stderr, "fuzz driver: %lu runs in %.0f s\n", runs, elapsed());
            nextReport += kReportSeconds;
        }
    }
    std::fprintf(stderr, "fuzz driver: done, %lu runs\n", runs);
    return 0;
}
