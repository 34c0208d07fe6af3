#include "nucleo/TemporariosDaRestauracao.h"

#include <random>

#include "foundation/ArquivosUtil.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FluxosEmArquivos.h"

namespace {

constexpr WideStringView kPrefixo = u"~kap";
constexpr WideStringView kSufixo = u".tmp";
constexpr size_t kDigitos = 8;

bool DigitoMinusculo(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Um gerador por thread, semeado uma vez: criar um random_device por arquivo custa
// mais que o resto da criação (numa máquina virtual cada um consulta o processador).
// O nome não precisa ser imprevisível: é criado exclusivo, e um nome tomado é
// trocado por outro.
uint32_t Aleatorio() {
    thread_local std::mt19937 gerador{std::random_device{}()};
    return static_cast<uint32_t>(gerador());
}

}  // namespace

WideString NomeTemporarioAoLado(const WideString& destino) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    uint32_t v = Aleatorio();
    WideString nome(kPrefixo);
    for (size_t i = 0; i < kDigitos; ++i, v >>= 4) {
        nome += kHex[v & 0xF];
    }
    nome += kSufixo;
    return ParteDePasta(destino) + nome;
}

bool EhTemporarioDaRestauracao(WideStringView nome) {
    if (nome.size() != kPrefixo.size() + kDigitos + kSufixo.size() ||
        nome.substr(0, kPrefixo.size()) != kPrefixo ||
        nome.substr(kPrefixo.size() + kDigitos) != kSufixo) {
        return false;
    }
    for (char16_t c : nome.substr(kPrefixo.size(), kDigitos)) {
        if (!DigitoMinusculo(c)) {
            return false;
        }
    }
    return true;
}

size_t ApagaTemporariosAbandonados(const WideString& pasta) {
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    size_t apagados = 0;
    using namespace plataforma::atributo;
    for (uint32_t r = busca.Inicia(CaminhoLongo(pasta + u"*.tmp"), dados);
         r == plataforma::erro::kSucesso; r = busca.Proximo(dados)) {
        // Só arquivos comuns: abrir um fifo com o nome esperaria para sempre.
        if (!(EhTemporarioDaRestauracao(dados.nome) ||
              plataforma::EhTemporarioDeFluxo(dados.nome)) ||
            (dados.atributos & (kPasta | kReparse | kDispositivo))) {
            continue;
        }
        const WideString caminho = pasta + dados.nome;
        // Fechado antes de apagar (o Windows não apaga o que está aberto): um
        // temporário sem dono nunca volta a ter um, os nomes novos são exclusivos.
        if (plataforma::ArquivoLivre(CaminhoLongo(caminho)) && ApagaArquivo(caminho)) {
            ++apagados;
            RegistraSemFalhar(_WARNING, u"ApagaTemporariosAbandonados",
                              u"Temporário de uma restauração interrompida apagado: " + caminho);
        }
    }
    return apagados;
}
