// SPDX-License-Identifier: MIT
// Read before anything else by every unit of the strict POSIX compile. The
// C++ library's own headers are written for glibc with its GNU extensions
// (which the compiler switches on by default): these are the extensions they
// call, declared here so that they compile without them. The units
// themselves get nothing beyond POSIX from it.
#pragma once

#include <pthread.h>
#include <time.h>

extern "C" {
long syscall(long number, ...);
int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                           const struct timespec* deadline);
int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock,
                            const struct timespec* deadline);
}
