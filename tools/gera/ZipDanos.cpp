#include "gera/ZipDanos.h"

#include <fstream>
#include <memory>

#include "foundation/Erros.h"

namespace gera {

namespace {

const std::vector<DescricaoDano> kDanos = {
    {Dano::AssinaturaLocal, "assinatura-local", "assinatura do cabeçalho local", true},
    {Dano::AssinaturaCentral, "assinatura-central", "assinatura da entrada central", true},
    {Dano::AssinaturaFim, "assinatura-fim", "assinatura do registro de fim", true},
    {Dano::AssinaturaFim64, "assinatura-fim64", "assinatura do registro de fim ZIP64", true},
    {Dano::CrcErrado, "crc-errado", "CRC no diretório e no descritor + 1", true},
    {Dano::DadoAlterado, "dado-alterado", "um byte dos dados do membro invertido", true},
    {Dano::TamanhoOriginalErrado, "tamanho-original", "tamanho original + 1", true},
    {Dano::TamanhoCompactadoErrado, "tamanho-compactado", "tamanho compactado - 1", true},
    {Dano::MembroTruncado, "membro-truncado", "arquivo acaba no meio dos dados", true},
    {Dano::DiretorioCortado, "diretorio-cortado", "metade da última entrada central some", true},
    {Dano::MarcadorLetras, "marcador-letras", "marcador \"KAX\" no lugar de \"KAP\"", false},
    {Dano::MarcadorVersao, "marcador-versao", "versão do marcador 2", false},
    {Dano::VersaoFeitaPor, "versao-feita-por", "versão feita por 63 na entrada central", false},
    {Dano::CrcNoCabecalhoLocal, "crc-no-local", "CRC diferente de zero no cabeçalho local", false},
    {Dano::ByteDeVerificacao, "byte-verificacao", "byte de conferência da cifra trocado", true},
    {Dano::MetodoDePasta, "metodo-de-pasta", "pasta com método 8 no diretório central", false},
    {Dano::ExtraNoCabecalhoLocal, "extra-no-local", "extra de 4 bytes no cabeçalho local", true},
    {Dano::ComentarioDeEntradaLongo, "comentario-de-entrada",
     "comentário de 2 bytes na entrada central", true},
    {Dano::ComprimentoDoComentario, "comprimento-comentario",
     "comentário do arquivo com comprimento 7", true},
    {Dano::LocalizadorAntes, "localizador-antes",
     "localizador ZIP64 3 bytes antes do registro (o produto procura adiante)", false},
};

// Os bytes danificáveis, por disco.
class Alvo {
  public:
    virtual ~Alvo() = default;
    virtual uint8_t Le(uint32_t disco, uint64_t pos) = 0;
    virtual void Grava(uint32_t disco, uint64_t pos, uint8_t b) = 0;
    virtual void Trunca(uint32_t disco, uint64_t pos) = 0;
    virtual void Remove(uint32_t disco, uint64_t pos, uint64_t n) = 0;
};

class AlvoArquivos : public Alvo {
  public:
    explicit AlvoArquivos(const std::vector<std::filesystem::path>& _arquivos)
        : arquivos(_arquivos) {}
    uint8_t Le(uint32_t disco, uint64_t pos) override {
        std::ifstream f(arquivos.at(disco), std::ios::binary);
        f.seekg(static_cast<std::streamoff>(pos));
        char c = 0;
        if (!f.get(c)) {
            throw EFileRead(texto::DeUtf8(arquivos[disco].string()));
        }
        return static_cast<uint8_t>(c);
    }
    void Grava(uint32_t disco, uint64_t pos, uint8_t b) override {
        std::fstream f(arquivos.at(disco), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(pos));
        f.put(static_cast<char>(b));
        if (!f) {
            throw EFileWrite(texto::DeUtf8(arquivos[disco].string()));
        }
    }
    void Trunca(uint32_t disco, uint64_t pos) override {
        std::filesystem::resize_file(arquivos.at(disco), pos);
    }
    void Remove(uint32_t disco, uint64_t pos, uint64_t n) override {
        const auto& p = arquivos.at(disco);
        std::ifstream f(p, std::ios::binary);
        std::string tudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        f.close();
        tudo.erase(pos, n);
        std::ofstream g(p, std::ios::binary | std::ios::trunc);
        g.write(tudo.data(), static_cast<std::streamsize>(tudo.size()));
        if (!g) {
            throw EFileWrite(texto::DeUtf8(p.string()));
        }
    }

  private:
    const std::vector<std::filesystem::path>& arquivos;
};

class AlvoMemoria : public Alvo {
  public:
    explicit AlvoMemoria(std::vector<uint8_t>& _b) : b(_b) {}
    uint8_t Le(uint32_t, uint64_t pos) override { return b.at(pos); }
    void Grava(uint32_t, uint64_t pos, uint8_t v) override { b.at(pos) = v; }
    void Trunca(uint32_t, uint64_t pos) override { b.resize(pos); }
    void Remove(uint32_t, uint64_t pos, uint64_t n) override {
        b.erase(b.begin() + static_cast<ptrdiff_t>(pos),
                b.begin() + static_cast<ptrdiff_t>(pos + n));
    }

  private:
    std::vector<uint8_t>& b;
};

[[noreturn]] void NaoSeAplica(Dano d) {
    throw WideException(W("O dano \"") + texto::DeUtf8(DescricaoDe(d).nome) +
                        W("\" não se aplica a este arquivo."));
}

// Campos little-endian em posições lógicas (podem cruzar discos só os dados).
class Editor {
  public:
    Editor(const MapaZip& _mapa, Alvo& _alvo) : mapa(_mapa), alvo(_alvo) {}
    uint64_t Le(uint64_t pos, int largura) {
        uint64_t v = 0;
        for (int i = 0; i < largura; ++i) {
            auto [d, p] = mapa.NoDisco(pos + i);
            v |= static_cast<uint64_t>(alvo.Le(d, p)) << (8 * i);
        }
        return v;
    }
    void Grava(uint64_t pos, int largura, uint64_t v) {
        for (int i = 0; i < largura; ++i) {
            auto [d, p] = mapa.NoDisco(pos + i);
            alvo.Grava(d, p, static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void Soma(uint64_t pos, int largura, int64_t delta) {
        Grava(pos, largura, Le(pos, largura) + static_cast<uint64_t>(delta));
    }
    // Posição dos tamanhos na entrada central: fixos ou no campo ZIP64.
    uint64_t TamanhoCentral(const MapaEntradaZip& e, bool compactado, int& largura) {
        if (Le(e.entradaCentral + 20, 4) == 0xFFFFFFFF) {
            largura = 8;
            uint64_t nome = Le(e.entradaCentral + 28, 2);
            return e.entradaCentral + 46 + nome + 4 + (compactado ? 8 : 0);
        }
        largura = 4;
        return e.entradaCentral + (compactado ? 20 : 24);
    }

    const MapaZip& mapa;
    Alvo& alvo;
};

void AplicaEm(const MapaZip& mapa, Alvo& alvo, Dano dano, size_t indice) {
    Editor ed(mapa, alvo);
    bool doArquivo = dano == Dano::AssinaturaFim || dano == Dano::AssinaturaFim64 ||
                     dano == Dano::MarcadorLetras || dano == Dano::MarcadorVersao ||
                     dano == Dano::ComprimentoDoComentario || dano == Dano::LocalizadorAntes;
    if (indice >= mapa.entradas.size() && !doArquivo) {
        NaoSeAplica(dano);
    }
    const MapaEntradaZip* e = indice < mapa.entradas.size() ? &mapa.entradas[indice] : nullptr;
    int largura = 0;
    int larguraDescritor = e && e->zip64Local ? 8 : 4;
    switch (dano) {
        case Dano::AssinaturaLocal:
            ed.Soma(e->cabecalhoLocal, 1, 1);
            break;
        case Dano::AssinaturaCentral:
            ed.Soma(e->entradaCentral, 1, 1);
            break;
        case Dano::AssinaturaFim:
            ed.Soma(mapa.fim, 1, 1);
            break;
        case Dano::AssinaturaFim64:
            if (!mapa.fim64) {
                NaoSeAplica(dano);
            }
            ed.Soma(*mapa.fim64, 1, 1);
            break;
        case Dano::CrcErrado:
            ed.Soma(e->entradaCentral + 16, 4, 1);
            ed.Soma(e->descritor, 4, 1);
            break;
        case Dano::DadoAlterado:
            if (e->tamanhoCompactado == 0) {
                NaoSeAplica(dano);
            }
            ed.Grava(e->dados + e->tamanhoCompactado / 2, 1,
                     ed.Le(e->dados + e->tamanhoCompactado / 2, 1) ^ 0xFF);
            break;
        case Dano::TamanhoOriginalErrado: {
            uint64_t pos = ed.TamanhoCentral(*e, false, largura);
            ed.Soma(pos, largura, 1);
            ed.Soma(e->descritor + 4 + larguraDescritor, larguraDescritor, 1);
            break;
        }
        case Dano::TamanhoCompactadoErrado: {
            if (e->tamanhoCompactado == 0) {
                NaoSeAplica(dano);
            }
            uint64_t pos = ed.TamanhoCentral(*e, true, largura);
            ed.Soma(pos, largura, -1);
            ed.Soma(e->descritor + 4, larguraDescritor, -1);
            break;
        }
        case Dano::MembroTruncado: {
            if (e->tamanhoCompactado < 2) {
                NaoSeAplica(dano);
            }
            auto [d, p] = mapa.NoDisco(e->dados + e->tamanhoCompactado / 2);
            alvo.Trunca(d, p);
            break;
        }
        case Dano::DiretorioCortado: {
            const MapaEntradaZip& u = mapa.entradas.back();
            uint64_t inicio = u.entradaCentral + u.tamanhoEntradaCentral / 2;
            uint64_t n = u.tamanhoEntradaCentral - u.tamanhoEntradaCentral / 2;
            auto [d1, p1] = mapa.NoDisco(inicio);
            auto [d2, p2] = mapa.NoDisco(inicio + n - 1);
            if (d1 != d2) {
                NaoSeAplica(dano);
            }
            alvo.Remove(d1, p1, n);
            break;
        }
        case Dano::MarcadorLetras:
            if (ed.Le(mapa.fim + 20, 2) != 6) {
                NaoSeAplica(dano);
            }
            ed.Grava(mapa.fim + 24, 1, 'X');
            break;
        case Dano::MarcadorVersao:
            if (ed.Le(mapa.fim + 20, 2) != 6) {
                NaoSeAplica(dano);
            }
            ed.Grava(mapa.fim + 25, 2, 2);
            break;
        case Dano::VersaoFeitaPor:
            ed.Grava(e->entradaCentral + 4, 2, 63);
            break;
        case Dano::CrcNoCabecalhoLocal:
            ed.Grava(e->cabecalhoLocal + 14, 4, 0x1234ABCD);
            break;
        case Dano::ByteDeVerificacao:
            if (!e->cifrada) {
                NaoSeAplica(dano);
            }
            ed.Grava(e->dados + 11, 1, ed.Le(e->dados + 11, 1) ^ 0x5A);
            break;
        case Dano::MetodoDePasta:
            if (ed.Le(e->entradaCentral + 38, 4) != 0x10 && e->tamanhoOriginal != 0) {
                NaoSeAplica(dano);
            }
            ed.Grava(e->entradaCentral + 10, 2, 8);
            break;
        case Dano::ExtraNoCabecalhoLocal:
            ed.Grava(e->cabecalhoLocal + 28, 2, 4);
            break;
        case Dano::ComentarioDeEntradaLongo:
            ed.Grava(e->entradaCentral + 32, 2, 2);
            break;
        case Dano::ComprimentoDoComentario:
            ed.Grava(mapa.fim + 20, 2, 7);
            break;
        case Dano::LocalizadorAntes:
            if (!mapa.localizador64) {
                NaoSeAplica(dano);
            }
            ed.Soma(*mapa.localizador64 + 8, 8, -3);
            break;
    }
}

}  // namespace

const std::vector<DescricaoDano>& Danos() {
    return kDanos;
}

std::optional<Dano> DanoPeloNome(std::string_view nome) {
    for (const DescricaoDano& d : kDanos) {
        if (nome == d.nome) {
            return d.dano;
        }
    }
    return std::nullopt;
}

const DescricaoDano& DescricaoDe(Dano dano) {
    for (const DescricaoDano& d : kDanos) {
        if (d.dano == dano) {
            return d;
        }
    }
    throw WideException(W("Dano desconhecido."));
}

void AplicaDano(const MapaZip& mapa, Dano dano, size_t entrada) {
    AlvoArquivos alvo(mapa.arquivos);
    AplicaEm(mapa, alvo, dano, entrada);
}

std::vector<uint8_t> DanificaNaMemoria(std::vector<uint8_t> bytes, const MapaZip& mapa, Dano dano,
                                       size_t entrada) {
    AlvoMemoria alvo(bytes);
    AplicaEm(mapa, alvo, dano, entrada);
    return bytes;
}

}  // namespace gera
