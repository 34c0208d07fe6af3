#include <fstream>

#include "gera/ImagemDeFita.h"
#include "gera/VolumeFita.h"

namespace gera {

void GravaImagemSimh(const FitaGerada& fita, std::ostream& saida) {
    ImagemDeFita imagem(saida);
    for (const auto& objeto : fita.Objetos()) {
        switch (objeto.tipo) {
            case ObjetoDeFita::Tipo::Bloco:
                imagem.Registro(objeto.bytes);
                break;
            case ObjetoDeFita::Tipo::Filemark:
                imagem.Filemark();
                break;
            case ObjetoDeFita::Tipo::Setmark:
                imagem.Setmark();
                break;
        }
    }
}

void GravaImagemSimh(const FitaGerada& fita, const std::filesystem::path& caminho) {
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    saida.exceptions(std::ios::failbit | std::ios::badbit);
    GravaImagemSimh(fita, saida);
    saida.close();
}

}  // namespace gera
