# Construção cruzada para o Windows de 64 bits com o mingw-w64 do Debian (a variante
# posix do g++, que tem std::thread e std::mutex), testes sob o Wine.
# Uso: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ... (ver
# scripts/constroi-windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAP_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAP_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAP_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KAP_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KAP_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executáveis sem DLLs além das do sistema: libstdc++, libgcc e winpthread entram
# no programa, e a zlib estática (libz.a no lugar de libz.dll.a).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Os testes (e a descoberta dos casos do GoogleTest) rodam sob o Wine, num prefixo
# dentro da pasta de construção; sem as mensagens de depuração dele.
find_program(KAP_WINE NAMES wine)
if(KAP_WINE)
  set(KAP_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Prefixo do Wine dos testes")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${KAP_WINEPREFIX} WINEDEBUG=-all ${KAP_WINE})
endif()
