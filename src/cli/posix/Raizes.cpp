// As unidades e os compartilhamentos no POSIX: existem quando mapeados.
#include "cli/Sistema.h"
#include "platform/Caminhos.h"

bool RaizExiste(const std::u16string& raiz) {
    std::string nativo;
    return plataforma::CaminhoNativo(raiz, nativo) == 0;
}

std::string ComoTerARaiz(bool unidade, const std::string& nome) {
    // "Q:" -> Q=/srv/restauracao/Q; "\\srv\pasta" -> \\srv\pasta=/mnt/pasta
    const std::string exemplo = unidade
                                    ? nome.substr(0, 1) + "=/srv/restauracao/" + nome.substr(0, 1)
                                    : nome + "=/mnt/pasta";
    return std::string("mapeie-") + (unidade ? "a" : "o") +
           " na seção [UNIDADES] do KAP.ini (por exemplo " + exemplo + ")";
}
