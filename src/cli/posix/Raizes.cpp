// As unidades e os compartilhamentos no POSIX: existem quando mapeados.
#include "cli/Sistema.h"
#include "platform/Caminhos.h"

bool RaizExiste(const std::u16string& raiz) {
    return plataforma::RaizMapeada(raiz, plataforma::OrigemDoCaminho::Backup);
}

std::string ComoTerARaiz(bool unidade, const std::string& nome) {
    // "Q:" -> Q=/srv/restauracao/Q; "Z:" -> Z=/ (Z: é sempre a raiz);
    // "\\srv\pasta" -> \\srv\pasta=/mnt/pasta
    const std::string letra = nome.substr(0, 1);
    const std::string exemplo = !unidade ? nome + "=/mnt/pasta"
                                : (letra == "Z" || letra == "z")
                                    ? letra + "=/"
                                    : letra + "=/srv/restauracao/" + letra;
    return std::string("mapeie-") + (unidade ? "a" : "o") +
           " na seção [UNIDADES] do KAP.ini (por exemplo " + exemplo + ")";
}
