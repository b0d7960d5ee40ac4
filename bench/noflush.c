/* Preloaded into the CLI for the table's "without flushes" runs: every call
 * that would wait for the disk returns at once, so the difference between
 * the two runs is what making the output durable costs. */
#include <unistd.h>

int syncfs(int fd) { (void)fd; return 0; }
int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
void sync(void) {}
