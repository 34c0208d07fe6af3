// Exame de uma imagem de fita SIMH inteira (ver FitaVirtual.h).
#include <algorithm>
#include <vector>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/ImagemSimh.h"

namespace plataforma {

using namespace simh;

namespace {

// O exame de uma imagem inteira (ExaminaImagemDeFita): as palavras lidas por uma
// janela de uma página que só avança, de modo que marcas e registros pequenos custam
// uma leitura por página, e um registro grande uma leitura da página da palavra
// final (as mesmas páginas que a indexação da unidade leria).
class ExameDaImagem {
  public:
    ExameDaImagem(Arquivo& arquivo, uint64_t tamanho) : pArquivo(arquivo), pTamanho(tamanho) {}

    ClasseDaImagem Classe() {
        bool algum = false;
        uint64_t o = 0;
        while (o < pTamanho) {
            uint32_t w = 0;
            if (!Le(o, w)) {
                return ClasseDaImagem::NaoEImagem;  // sobra de menos de 4 bytes, ou erro
            }
            if (w == kPalavraFimDaMidia) {
                break;
            }
            if (w == kPalavraLacuna || w == kPalavraFilemark || w == kPalavraSetmark) {
                algum = algum || w != kPalavraLacuna;
                o += 4;
                continue;
            }
            const uint32_t classe = w & kMascaraClasse;
            const uint32_t n = w & kMascaraComprimento;
            if ((classe != 0 && classe != kClasseIlegivel) || n == 0) {
                return ClasseDaImagem::NaoEImagem;  // palavra que o formato não tem
            }
            const uint64_t final = o + 4 + n + (n & 1);
            uint32_t f = 0;
            if (!Le(final, f) || f != w) {
                return ClasseDaImagem::NaoEImagem;  // truncado, ou palavra final diferente
            }
            algum = true;
            o = final + 4;
        }
        return algum ? ClasseDaImagem::Imagem : ClasseDaImagem::EmBranco;
    }

  private:
    static constexpr uint32_t kJanela = 4096;

    bool Le(uint64_t o, uint32_t& w) {
        if (o > pTamanho || pTamanho - o < 4) {
            return false;
        }
        if (o < pInicio || o - pInicio + 4 > pValidos) {
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(kJanela, pTamanho - o));
            pJanela.resize(kJanela);
            uint32_t lidos = 0;
            if (pArquivo.LeEm(o, pJanela.data(), n, lidos) != 0 || lidos < 4) {
                return false;
            }
            pInicio = o;
            pValidos = lidos;
        }
        w = Palavra(pJanela.data() + (o - pInicio));
        return true;
    }

    Arquivo& pArquivo;
    uint64_t pTamanho;
    std::vector<uint8_t> pJanela;
    uint64_t pInicio = 0;
    uint64_t pValidos = 0;
};

}  // namespace

ClasseDaImagem ExaminaImagemDeFita(Arquivo& arquivo, uint64_t tamanho) {
    return ExameDaImagem(arquivo, tamanho).Classe();
}

ClasseDaImagem ExaminaImagemDeFita(const std::string& caminho) {
    Arquivo arquivo;
    uint64_t tamanho = 0;
    if (Arquivo::Abre(CaminhoDoPrograma(caminho), Acesso::Leitura, Compartilhamento::LeituraEscrita,
                      Criacao::SoExistente, arquivo) != erro::kSucesso ||
        arquivo.Tamanho(tamanho) != erro::kSucesso) {
        return ClasseDaImagem::NaoEImagem;
    }
    return ExaminaImagemDeFita(arquivo, tamanho);
}

}  // namespace plataforma
