# Incluído (source) pelos scripts que constroem: com o ccache instalado, define
# `lancador` com a opção do CMake que compila através dele, e uma construção de novo
# na mesma pasta (depois de trocar de ramo, um CI seguido na mesma máquina) só
# recompila o que mudou de fato.
lancador=()
if command -v ccache >/dev/null; then
  lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
