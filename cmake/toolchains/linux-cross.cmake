# SPDX-License-Identifier: MIT
# What the builds for another Linux machine share. The including file sets
# popsim_triplet (the cross compiler's prefix and sysroot name),
# popsim_multiarch (where the distribution puts that machine's libraries)
# and popsim_loader (the file name of its dynamic loader). It may set
# popsim_multiarch_root, the directory that machine's multiarch packages were
# unpacked into instead of installed; the programs still name their paths as
# installed, and its emulator must look them up there.
#
# The programs link against the cross compiler's own C library, and name its
# loader and library directory themselves. So they load that one C library
# however they are started (natively, by an emulator, with or without a
# library prefix) and never mix it with the multiarch one, which is installed
# only because the terminal emulator library the tests link depends on it.
set(CMAKE_SYSTEM_NAME Linux)

set(popsim_sysroot /usr/${popsim_triplet})
set(CMAKE_C_COMPILER ${popsim_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${popsim_triplet}-g++)

string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT
    -Wl,--dynamic-linker=${popsim_sysroot}/lib/${popsim_loader}
    # DT_RPATH, unlike DT_RUNPATH, also serves the libraries' own needs.
    -Wl,--disable-new-dtags
    -Wl,-rpath,${popsim_sysroot}/lib:/usr/lib/${popsim_multiarch})

# pkg-config describes the target machine's libraries, not this one's.
if(NOT DEFINED popsim_multiarch_root)
    set(popsim_multiarch_root "")
endif()
set(ENV{PKG_CONFIG_LIBDIR}
    ${popsim_multiarch_root}/usr/lib/${popsim_multiarch}/pkgconfig:${popsim_multiarch_root}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${popsim_multiarch_root})

# Tools run here; libraries and headers are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
