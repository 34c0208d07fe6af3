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
  # (um servidor que já roda neste prefixo fica como está). Sem a saída de quem chamou:
  # ele sobrevive ao script, e quem lê essa saída esperaria por ele.
  wineserver -p300 </dev/null >/dev/null 2>&1 || true
  # Os processos de apoio do Wine (services, explorer) nascem com o primeiro programa
  # e ficam com o servidor: que nasçam aqui, sem herdar a saída do ctest, que
  # esperaria por eles até o fim de cada caso.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
