# Incluído (source) pelos scripts da construção para o Windows: prepara_wine PREFIXO
# cria o prefixo do Wine (sem o Mono e o Gecko, que os programas não usam) e deixa
# um wineserver persistente nele, para que cada programa de teste não pague a
# partida do servidor; ele sai sozinho cinco minutos depois do último programa.
prepara_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Criando o prefixo do Wine em $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # (um servidor que já roda neste prefixo fica como está)
  wineserver -p300 2>/dev/null || true
  # Os processos de apoio do Wine (services, explorer) nascem com o primeiro programa
  # e ficam com o servidor: que nasçam aqui, sem herdar a saída do ctest, que
  # esperaria por eles até o fim de cada caso.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
