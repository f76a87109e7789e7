# SPDX-License-Identifier: MIT
# This machine, built with clang instead of g++.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
