/*
 * POSIX test helpers: running a program with its output captured, path and permission handling,
 * environment changes, and checks on loaded libraries and on regular files held open below a
 * folder. RunProgram is the base the other helpers use, as MakeRemovable does.
 */
#include "support/TestSupport.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    int pipeFds[2] = {-1, -1};
    if (output && pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // stdout and stderr share one sink: the pipe's write end, or /dev/null when output is
        // null. stdin always reads /dev/null.
        const int sink = output ? pipeFds[1] : open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit rather than exit, so the child runs none of the parent's atexit handlers and
        // flushes none of its copied stdio buffers. Code 127 reports that execvp failed.
        _exit(127);
    }
    if (output) {
        // The parent must close its own write end, or read would never return 0 after the child
        // exits. Reading before waitpid keeps a child that fills the pipe from blocking forever.
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(got));
        close(pipeFds[0]);
    }
    int status = 0;
    // Calls waitpid again whenever it fails, as when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal gives -1, the same as a failed fork or pipe.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HostPath(const std::string& path)
{
    return path;
}

void MakeRemovable(const std::string& folder)
{
    // Tests may leave read-only folders behind.
    RunProgram({"chmod", "-R", "u+rwx", folder});
}

void SetEnvironment(const std::string& name, const std::string& value)
{
    // An empty value unsets the variable instead of setting it to empty.
    if (value.empty())
        unsetenv(name.c_str());
    else
        setenv(name.c_str(), value.c_str(), 1);
}

bool LibraryIsLoaded(const std::string& path)
{
    // RTLD_NOLOAD only looks the library up and never loads it; the reference the lookup took is
    // dropped at once.
    void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (loaded)
        dlclose(loaded);
    return loaded != nullptr;
}

bool WritingBelow(const std::string& folder, int pid)
{
    const std::string descriptors = pid == 0 ? "/proc/self/fd/" : "/proc/" + std::to_string(pid) + "/fd/";
    const std::string below = IncludeTrailingPathDelimiter(folder);
    DIR* listing = opendir(descriptors.c_str());
    if (!listing)
        return false;
    bool writing = false;
    while (const dirent* entry = readdir(listing)) {
        const std::string link = descriptors + entry->d_name;
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        struct stat info;
        // The folders an extraction holds open are not its files.
        if (length > 0 && std::string(target, static_cast<size_t>(length)).rfind(below, 0) == 0 &&
            stat(link.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            writing = true;
            break;
        }
    }
    closedir(listing);
    return writing;
}

