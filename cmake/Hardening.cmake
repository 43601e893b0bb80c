# The hardening Debian builds its packages with (dpkg-buildflags): fortified library calls,
# stack protection, read-only relocations bound at start-up. Optimised builds only, since
# fortification needs the optimiser and the sanitizer builds bring their own checks.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_definitions($<$<COMPILE_LANGUAGE:C,CXX>:_FORTIFY_SOURCE=2>)
    add_compile_options(-fstack-protector-strong)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
