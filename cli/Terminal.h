#pragma once
// The user's terminal, for questions and the password prompt. Questions go to
// the controlling terminal itself, so they work with standard input and
// output redirected, as long as the program was started from a terminal (on
// Windows: the console, CONIN$ and CONOUT$).

#include <string>

// Readies the terminal for the program's UTF-8 output and its clearing of
// the progress line (the Windows console is told to take both); nothing to
// do elsewhere. The console gets its code page and mode back from
// RestoreTerminalOutput, which a return from main, exit() and an uncaught
// exception all run.
void PrepareTerminalOutput();
// Puts back what PrepareTerminalOutput changed; once, whoever calls it.
void RestoreTerminalOutput();
// True when the program has a controlling terminal to ask on.
bool HaveTerminal();
// Asks on the terminal and reads one line; without echo when `secret`.
// False when there is no terminal, it was closed, or `cancelFd` became
// readable (a signal cancelled the run) before the line was complete; the
// terminal's echo is restored in every case.
bool AskOnTerminal(const std::string& question, std::string& answer, bool secret, int cancelFd);
// Asks for the password without echo until one that is not blank is given,
// as the desktop program's password dialog does. False as AskOnTerminal.
bool AskPasswordOnTerminal(std::string& password, int cancelFd);
// The first line of a file ("-": standard input) without its line ending,
// as UTF-8: a file in UTF-16 with its byte-order mark (as Windows editors
// save "Unicode") is read as UTF-16, a UTF-8 byte-order mark is dropped, and
// bytes that are not UTF-8 are taken in the system's code page.
bool ReadFirstLine(const std::string& fileName, std::string& line);

// Where text that is not UTF-8 came from: it decides its code page.
enum class TTextSource { tsFile, tsStandardInput };
// `bytes` of the system's own code page as UTF-8. On Windows the console's
// input code page for standard input (what cmd writes into a pipe), the ANSI
// code page for a file (what Notepad saves as "ANSI") and when there is no
// console. Elsewhere text is UTF-8 and comes back unchanged.
std::string SystemCodePageToUtf8(const std::string& bytes, TTextSource source);
