// A stand-in for outside programs and for Halvorn itself in tests of process handling.
//   (no arguments)        record the start and end
//   --print TEXT          print TEXT on standard output, end with 0
//   --exit N              end with N
//   --hang                wait until ended by a signal
//   --ignore-term         (with --hang) ignore the polite close request
// HALVORN_FAKE_RECORD names a file to which every start appends "started <arguments>".
// HALVORN_FAKE_FAIL_ON names an argument: a start that has it ends with 1.
// HALVORN_FAKE_DESCRIPTORS names a file to which every start appends the line "open:" followed by
// each descriptor above 2 it was started with (what it inherited).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace {

void RecordDescriptors(const char* path)
{
    std::string line = "open:";
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(folder)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != ::dirfd(folder))
                line += ' ' + std::to_string(fd);
        }
        ::closedir(folder);
    }
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // First of all, before anything of its own is open.
    if (const char* descriptors = std::getenv("HALVORN_FAKE_DESCRIPTORS"))
        RecordDescriptors(descriptors);
    // Ignore the close request before the start is recorded: tests signal as soon as they see it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore-term") == 0)
            std::signal(SIGTERM, SIG_IGN);
    }
    if (const char* record = std::getenv("HALVORN_FAKE_RECORD")) {
        if (FILE* file = std::fopen(record, "a")) {
            std::string line = "started";
            for (int i = 1; i < argc; ++i) {
                line += ' ';
                line += argv[i];
            }
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
    if (const char* fail = std::getenv("HALVORN_FAKE_FAIL_ON")) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], fail) == 0)
                return 1;
        }
    }
    bool hang = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print") == 0 && i + 1 < argc) {
            std::printf("%s\n", argv[++i]);
            std::fflush(stdout);
        } else if (std::strcmp(argv[i], "--exit") == 0 && i + 1 < argc) {
            return std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--hang") == 0) {
            hang = true;
        }
    }
    while (hang) {
        ::pause();
    }
    return 0;
}
