/* Reads exactly the byte ranges a plan names, as a program that knows where
 * they are would: the floor that zarvex --xyz is timed against. The plan has
 * one line per read, "OPEN" before each opening of the file and
 * "OFFSET LENGTH" for each read. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE PLAN\n", argv[0]);
        return 2;
    }
    FILE* plan = fopen(argv[2], "r");
    if (!plan) return 1;
    static char buffer[16 << 20];
    char line[128];
    int fd = -1;
    long long total = 0;
    while (fgets(line, sizeof line, plan)) {
        if (strncmp(line, "OPEN", 4) == 0) {
            if (fd >= 0) close(fd);
            fd = open(argv[1], O_RDONLY);
            if (fd < 0) return 1;
            continue;
        }
        long long offset, length;
        if (sscanf(line, "%lld %lld", &offset, &length) != 2) continue;
        while (length > 0) {
            size_t part = length > (long long)sizeof buffer ? sizeof buffer : (size_t)length;
            ssize_t got = pread(fd, buffer, part, offset);
            if (got <= 0) break;
            offset += got;
            length -= got;
            total += got;
        }
    }
    if (fd >= 0) close(fd);
    printf("%lld\n", total);
    return 0;
}
