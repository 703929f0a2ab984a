# Cross build for another Debian architecture with Debian's cross compiler
# (g++-<triplet>); the programs run under qemu-user. CFACTS_ARCH names the
# architecture as Debian does: arm64, armhf, armel, i386, mips64el, mipsel,
# ppc64el or s390x.
set(cfacts_cross_targets
  # arch     GNU triplet              CMake processor  qemu-user
  arm64      aarch64-linux-gnu        aarch64          aarch64
  armhf      arm-linux-gnueabihf      armv7l           arm
  armel      arm-linux-gnueabi        armv5tel         arm
  i386       i686-linux-gnu           i686             i386
  mips64el   mips64el-linux-gnuabi64  mips64          mips64el
  mipsel     mipsel-linux-gnu         mips             mipsel
  ppc64el    powerpc64le-linux-gnu    ppc64le          ppc64le
  s390x      s390x-linux-gnu          s390x            s390x)

list(FIND cfacts_cross_targets "${CFACTS_ARCH}" cfacts_at)
math(EXPR cfacts_arch_column "${cfacts_at} % 4")
if(cfacts_at LESS 0 OR NOT cfacts_arch_column EQUAL 0)
  message(FATAL_ERROR "CFACTS_ARCH is \"${CFACTS_ARCH}\"; it must be one of arm64, armhf, armel, "
                      "i386, mips64el, mipsel, ppc64el, s390x")
endif()
math(EXPR cfacts_at "${cfacts_at} + 1")
list(GET cfacts_cross_targets ${cfacts_at} CFACTS_TRIPLET)
math(EXPR cfacts_at "${cfacts_at} + 1")
list(GET cfacts_cross_targets ${cfacts_at} CMAKE_SYSTEM_PROCESSOR)
math(EXPR cfacts_at "${cfacts_at} + 1")
list(GET cfacts_cross_targets ${cfacts_at} cfacts_qemu)

# try_compile projects read this file too, and need the architecture.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CFACTS_ARCH)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CFACTS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${CFACTS_TRIPLET}-gcc)

# The target's libraries are those of Debian's cross packages.
set(CFACTS_SYSROOT /usr/${CFACTS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${CFACTS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An x86-64 kernel runs i386 programs itself, with the limits a 32-bit
# process meets (qemu-user, itself a 64-bit process, would hide some, such
# as a file past 2 GiB refused): started through the target's dynamic
# loader, they need no emulator.
if(CFACTS_ARCH STREQUAL "i386" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(cfacts_loader ${CFACTS_SYSROOT}/lib/ld-linux.so.2 --library-path ${CFACTS_SYSROOT}/lib)
  execute_process(COMMAND ${cfacts_loader} --version
    RESULT_VARIABLE cfacts_native OUTPUT_QUIET ERROR_QUIET)
  if(cfacts_native EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${cfacts_loader})
  endif()
endif()
find_program(CFACTS_QEMU qemu-${cfacts_qemu})
if(CFACTS_QEMU AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CFACTS_QEMU} -L ${CFACTS_SYSROOT})
endif()
