#include "platform/Registro.h"

#include <algorithm>
#include <mutex>

#include "base/EstadoGlobal.h"
#include "platform/CodigosErro.h"

namespace plataforma {

namespace {

// Partes de "A\B\C", sem as vazias (barras iniciais, finais ou duplicadas).
std::vector<WideString> Partes(const WideString& caminho) {
    std::vector<WideString> partes;
    size_t i = 0;
    while (i <= caminho.size()) {
        size_t fim = caminho.find(u'\\', i);
        if (fim == WideString::npos) {
            fim = caminho.size();
        }
        if (fim > i) {
            partes.push_back(caminho.substr(i, fim - i));
        }
        i = fim + 1;
    }
    return partes;
}

}  // namespace

NoDoRegistro& NoDoRegistro::Subchave(const WideString& nome) {
    Sub& sub = pSubchaves[texto::Maiusculas(nome)];
    if (!sub.no) {
        sub.nome = nome;
        sub.no = std::make_unique<NoDoRegistro>();
    }
    return *sub.no;
}

NoDoRegistro& NoDoRegistro::Caminho(const WideString& caminho) {
    NoDoRegistro* no = this;
    for (const auto& parte : Partes(caminho)) {
        no = &no->Subchave(parte);
    }
    return *no;
}

void NoDoRegistro::DefineTexto(const WideString& nome, const WideString& valor) {
    ValorDoRegistro v;
    v.tipo = ValorDoRegistro::Tipo::Texto;
    v.texto = valor;
    pValores[texto::Maiusculas(nome)] = v;
}

void NoDoRegistro::DefineDWord(const WideString& nome, uint32_t valor) {
    ValorDoRegistro v;
    v.tipo = ValorDoRegistro::Tipo::DWord;
    v.dword = valor;
    pValores[texto::Maiusculas(nome)] = v;
}

const NoDoRegistro* NoDoRegistro::AchaCaminho(const WideString& caminho) const {
    const NoDoRegistro* no = this;
    for (const auto& parte : Partes(caminho)) {
        auto it = no->pSubchaves.find(texto::Maiusculas(parte));
        if (it == no->pSubchaves.end()) {
            return nullptr;
        }
        no = it->second.no.get();
    }
    return no;
}

const ValorDoRegistro* NoDoRegistro::AchaValor(const WideString& nome) const {
    auto it = pValores.find(texto::Maiusculas(nome));
    return it == pValores.end() ? nullptr : &it->second;
}

std::vector<WideString> NoDoRegistro::NomesDasSubchaves() const {
    std::vector<WideString> nomes;
    for (const auto& [chave, sub] : pSubchaves) {
        nomes.push_back(sub.nome);  // o mapa já está em ordem de maiúsculas
    }
    return nomes;
}

RegistroNaMemoria::RegistroNaMemoria()
    : pClasses(std::make_shared<NoDoRegistro>()), pMaquina(std::make_shared<NoDoRegistro>()) {}

NoDoRegistro& RegistroNaMemoria::Arvore(RaizDoRegistro raiz) {
    return raiz == RaizDoRegistro::HKEY_CLASSES_ROOT ? *pClasses : *pMaquina;
}

std::shared_ptr<const NoDoRegistro> RegistroNaMemoria::Raiz(RaizDoRegistro raiz) {
    return raiz == RaizDoRegistro::HKEY_CLASSES_ROOT ? pClasses : pMaquina;
}

uint32_t ChaveDoRegistro::LeTexto(const WideString& nome, WideString& valor) const {
    const ValorDoRegistro* v = pNo ? pNo->AchaValor(nome) : nullptr;
    if (!v) {
        return erro::kArquivoNaoEncontrado;
    }
    if (v->tipo != ValorDoRegistro::Tipo::Texto) {
        return erro::kDadosInvalidos;
    }
    valor = v->texto;
    return erro::kSucesso;
}

uint32_t ChaveDoRegistro::LeDWord(const WideString& nome, uint32_t& valor) const {
    const ValorDoRegistro* v = pNo ? pNo->AchaValor(nome) : nullptr;
    if (!v) {
        return erro::kArquivoNaoEncontrado;
    }
    if (v->tipo != ValorDoRegistro::Tipo::DWord) {
        return erro::kDadosInvalidos;
    }
    valor = v->dword;
    return erro::kSucesso;
}

std::vector<WideString> ChaveDoRegistro::Subchaves() const {
    return pNo ? pNo->NomesDasSubchaves() : std::vector<WideString>();
}

uint32_t ChaveDoRegistro::AbreSubchave(const WideString& caminho, ChaveDoRegistro& saida) const {
    const NoDoRegistro* no = pNo ? pNo->AchaCaminho(caminho) : nullptr;
    if (!no) {
        return erro::kArquivoNaoEncontrado;
    }
    saida.pArvore = pArvore;
    saida.pNo = no;
    return erro::kSucesso;
}

namespace {

// A fonte do processo: a padrão da plataforma até que outra seja definida; o
// reinício do estado do processo volta à padrão.
class FonteDoProcesso : public estado::Reiniciavel {
  public:
    std::shared_ptr<FonteDoRegistro> Atual() {
        std::lock_guard<std::mutex> trava(pTrava);
        if (!pFonte) {
            pFonte = FontePadraoDoRegistro();
        }
        return pFonte;
    }
    void Define(std::shared_ptr<FonteDoRegistro> fonte) {
        std::lock_guard<std::mutex> trava(pTrava);
        pFonte = std::move(fonte);
    }
    void Reinicia() override { Define(nullptr); }

  private:
    std::mutex pTrava;
    std::shared_ptr<FonteDoRegistro> pFonte;
};

FonteDoProcesso fonteDoRegistro;

}  // namespace

void DefineFonteDoRegistro(std::shared_ptr<FonteDoRegistro> fonte) {
    fonteDoRegistro.Define(std::move(fonte));
}

uint32_t AbreChaveDoRegistro(RaizDoRegistro raiz, const WideString& caminho,
                             ChaveDoRegistro& saida) {
    std::shared_ptr<const NoDoRegistro> arvore = fonteDoRegistro.Atual()->Raiz(raiz);
    const NoDoRegistro* no = arvore ? arvore->AchaCaminho(caminho) : nullptr;
    if (!no) {
        return erro::kArquivoNaoEncontrado;
    }
    saida.pArvore = std::move(arvore);
    saida.pNo = no;
    return erro::kSucesso;
}

}  // namespace plataforma
