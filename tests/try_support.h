/* What the files of the dovrel_try test program share. */
#ifndef DOVREL_TRY_SUPPORT_H
#define DOVREL_TRY_SUPPORT_H

/* The number of failed checks so far. */
extern int try_failures;

/* try_other_file.c: a catch in a file that did not install. */
int caught_in_another_file(void);

/* try_nesting.c: catches nested through the host's window procedure;
   `program` is argv[0], beside which the second module lies. */
void run_nesting(const char *program);

#endif
