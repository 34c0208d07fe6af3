#include "gera/BlocosDeFita.h"

#include <algorithm>
#include <stdexcept>

#include "gera/BlocosDeFitaBytes.h"

namespace gera {

namespace {

constexpr int32_t kMenorBloco = 43;

// Os bytes no início de um bloco zerado de tamanhoBloco.
std::vector<uint8_t> NoBloco(const std::vector<uint8_t>& campos, int32_t tamanhoBloco) {
    if (tamanhoBloco < kMenorBloco || campos.size() > static_cast<size_t>(tamanhoBloco)) {
        throw std::length_error("bloco de controle não cabe no tamanho de bloco");
    }
    std::vector<uint8_t> bloco(static_cast<size_t>(tamanhoBloco), 0);
    std::copy(campos.begin(), campos.end(), bloco.begin());
    return bloco;
}

}  // namespace

// Depois do nome do media manager (N caracteres) ficam mais N bytes zerados antes
// do comprimento do media pool: é assim que o produto grava.
std::vector<uint8_t> BlocoDeValidacao(const ValidacaoGerada& v, int32_t tamanhoBloco) {
    BytesDeFita b;
    b.Ascii("K.A.P. Backup").Word(v.versao).Boolean(v.usaSetmarks);
    std::string rotulo = v.rotulo.substr(0, 8);
    rotulo.resize(8, '\0');
    b.Ascii(rotulo).Boolean(v.usaMediaManager);
    if (v.usaMediaManager) {
        b.Cardinal(static_cast<uint32_t>(v.nomeMediaManager.size())).Ascii(v.nomeMediaManager);
        b.Bytes(std::vector<uint8_t>(v.nomeMediaManager.size(), 0));
        b.Cardinal(static_cast<uint32_t>(v.nomeMediaPool.size()));
        for (char16_t c : v.nomeMediaPool) {
            b.Word(c);
        }
    }
    return NoBloco(b.Dados(), tamanhoBloco);
}

std::vector<uint8_t> BlocoDeFimDeParticao(int32_t tamanhoBloco) {
    return NoBloco(BytesDeFita().Ascii("K.A.P. Backup - backup volume partition end").Tira(),
                   tamanhoBloco);
}

std::vector<uint8_t> BlocoDeFimDeVolume(int32_t tamanhoBloco) {
    return NoBloco(BytesDeFita().Ascii("K.A.P. Backup - backup volume end").Tira(), tamanhoBloco);
}

}  // namespace gera
