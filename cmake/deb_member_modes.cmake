# Run by CPack once it has made the .deb. Each member of the package's ar
# archive has the mode that its file got from the builder's umask; dpkg-deb
# writes 100644 whatever the umask, and so does this, in place.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(mode_file ${deb}.mode)
  file(WRITE ${mode_file} "100644  ")
  file(SIZE ${deb} deb_size)
  # Behind the 8-byte magic, each member: a 60-byte header (mode at 40, 8
  # bytes; size at 48, 10 bytes), its bytes, and one byte of padding when
  # their number is odd.
  set(at 8)
  while(at LESS deb_size)
    file(READ ${deb} member_size OFFSET ${at} LIMIT 58)
    string(SUBSTRING "${member_size}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${at} + 40")
    execute_process(COMMAND dd of=${deb} bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE ${mode_file} COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE ${mode_file})
endforeach()
