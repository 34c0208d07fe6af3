# Incluído (source) pelos scripts da construção para o Windows: prepara_wine PREFIXO
# cria o prefixo do Wine (sem o Mono e o Gecko, que os programas não usam) e deixa
# um wineserver persistente nele, para que cada programa de teste não pague a
# partida do servidor; ele sai sozinho um minuto depois do último programa.
prepara_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Criando o prefixo do Wine em $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  wineserver -p60
}
