// verifydat -- checks data files without opening them in the program.
//
//   verifydat FILE.DAT...
//
// Prints "FILE: sound" or "FILE: damaged: <the first problem> (N problems)"
// for each file; exits 0 when every file is sound, 1 when one is not, 2 on
// a usage error. It only reads the files.
#include <cstdio>

#include "data/verify.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: verifydat FILE.DAT...\n");
        return 2;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        VerifyReport report;
        if (VerifyDataFileAt(argv[i], &report)) {
            printf("%s: sound\n", argv[i]);
        } else {
            printf("%s: damaged: %s (%d problem%s)\n", argv[i], report.first, report.problems,
                   report.problems == 1 ? "" : "s");
            result = 1;
        }
    }
    return result;
}
