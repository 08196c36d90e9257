/* One memmem pass over a file for a coordinate header, in 16 MiB reads: the
 * floor that zarvex --all is timed against. Prints the headers found. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE [TEXT]\n", argv[0]);
        return 2;
    }
    const char* needle = argc > 2 ? argv[2] : "Input orientation:";
    const size_t length = strlen(needle), size = 16 << 20;
    char* buffer = malloc(size + length);
    int fd = open(argv[1], O_RDONLY);
    if (!buffer || fd < 0) return 1;
    long count = 0;
    size_t kept = 0;
    ssize_t got;
    while ((got = read(fd, buffer + kept, size)) > 0) {
        char* at = buffer;
        char* end = buffer + kept + (size_t)got;
        while ((at = memmem(at, (size_t)(end - at), needle, length)) != NULL) {
            ++count;
            at += length;
        }
        /* a header across two reads is found in the next */
        kept = (size_t)(end - buffer) < length - 1 ? (size_t)(end - buffer) : length - 1;
        memmove(buffer, end - kept, kept);
    }
    printf("%ld\n", count);
    return 0;
}
