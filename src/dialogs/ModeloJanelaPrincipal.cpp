#include "dialogs/ModeloJanelaPrincipal.h"

#include "config/Configuracao.h"
#include "dialogs/CaminhoDigitado.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/Interacao.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "tape/device/Descoberta.h"
#include "tape/device/FitaKAP.h"

std::vector<TDriveDaLista> TAmbienteDoProcesso::Drives() {
    std::vector<TDriveDaLista> r;
    for (const TItemDeDrive& item :
         FillDrivesCombo(nullptr, &mediumControl->TapeDrivesInfo()).itens) {
        r.push_back({item.texto, item.drive ? item.drive->TapeID() : -1});
    }
    return r;
}

bool TAmbienteDoProcesso::DriveDisponivel(int32_t numero) {
    return TKAPTape_KAP::TapeExists2(numero);
}

uint32_t TAmbienteDoProcesso::TamanhoDeBlocoProposto() {
    // IniciaProcesso já guardou a proposta (o padrão do único drive, ou 16384).
    return configuracao->TamanhoBlocoFita();
}

void TAmbienteDoProcesso::GuardaTamanhoDeBloco(uint32_t tamanho) {
    configuracao->SetTamanhoBlocoFita(tamanho);
}

void TAmbienteDoProcesso::Encerra() {
    configuracao.Libera();
}

WideString NomeInicialDoDialogo(const WideString& texto) {
    if (!texto.empty() && (texto.back() == u'\\' || texto.back() == u':')) {
        return texto + u"*";
    }
    return texto;
}

bool ConverteTamanhoBloco(const WideString& texto, uint32_t& valor) {
    size_t i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i == texto.size()) {
        return false;
    }
    uint64_t v = 0;
    for (; i < texto.size(); ++i) {
        if (texto[i] < u'0' || texto[i] > u'9') {
            return false;
        }
        v = v * 10 + (texto[i] - u'0');
        if (v > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (negativo && v != 0) {
        return false;  // um tamanho negativo não existe
    }
    valor = static_cast<uint32_t>(v);
    return true;
}

TModeloJanelaPrincipal::TModeloJanelaPrincipal(TAmbienteJanelaPrincipal& ambiente,
                                               std::string pastaPessoal)
    : pAmbiente(ambiente), pPastaPessoal(std::move(pastaPessoal)) {
    pTamanhoBloco = pAmbiente.TamanhoDeBlocoProposto();
    pTextoTamanho = texto::Decimal(pTamanhoBloco);
    pDrives = pAmbiente.Drives();
    if (pDrives.size() == 1) {
        pDrive = 0;
    }
    Atualiza();
}

// AtualizaControles e AtualizaControlesFita: o drive escolhido que não abre
// desabilita o tamanho de bloco.
void TModeloJanelaPrincipal::Atualiza() {
    const bool fita = pOrigem == TOrigemDoBackup::Fita;
    pEstado.origem = !fita;
    pEstado.fita = !pDrives.empty();
    pEstado.drives = fita && !pDrives.empty();
    bool disponivel = true;
    if (fita && pDrive) {
        disponivel = pAmbiente.DriveDisponivel(pDrives[*pDrive].numero);
    }
    pEstado.tamanhoBloco = fita && disponivel;
    pEstado.executar = !pEmCurso;
}

void TModeloJanelaPrincipal::EscolheDrive(std::optional<size_t> item) {
    pDrive = item && *item < pDrives.size() ? item : std::nullopt;
    Atualiza();
}

TCampoPrincipal TModeloJanelaPrincipal::EscolheArquivo() {
    pOrigem = TOrigemDoBackup::Arquivo;
    Atualiza();
    return TCampoPrincipal::Origem;
}

TCampoPrincipal TModeloJanelaPrincipal::EscolheFita() {
    if (pDrives.empty()) {
        return TCampoPrincipal::Nenhum;  // a opção fica desabilitada
    }
    pOrigem = TOrigemDoBackup::Fita;
    Atualiza();
    return TCampoPrincipal::Nenhum;
}

TAberturaDoDialogo TModeloJanelaPrincipal::AberturaDoDialogo() const {
    TAberturaDoDialogo a;
    const WideString nome = NomeInicialDoDialogo(CaminhoDigitado(pTextoOrigem, pPastaPessoal));
    if (nome.empty()) {
        return a;
    }
    const bool tudo = nome.back() == u'*';
    std::string nativo;
    if (plataforma::CaminhoNativo(tudo ? nome.substr(0, nome.size() - 1) : nome, nativo) != 0) {
        return a;  // unidade não mapeada: o diálogo abre onde estiver
    }
    (tudo ? a.pasta : a.arquivo) = nativo;
    return a;
}

void TModeloJanelaPrincipal::ArquivoEscolhidoNoDialogo(const std::string& nativo) {
    if (!nativo.empty()) {
        pTextoOrigem = plataforma::CaminhoDoPrograma(nativo);
    }
}

TValidacaoPrincipal TModeloJanelaPrincipal::Valida() {
    return pOrigem == TOrigemDoBackup::Arquivo ? ValidaArquivo() : ValidaFita();
}

TValidacaoPrincipal TModeloJanelaPrincipal::ValidaArquivo() {
    pTextoOrigem = CaminhoDigitado(pTextoOrigem, pPastaPessoal);
    const TValidacaoPrincipal aviso{false, {}, estilo::kAviso, TCampoPrincipal::Origem};
    try {
        ValidaCaminho(pTextoOrigem, tcOrigem);
    } catch (const EPathError& e) {
        TValidacaoPrincipal v = aviso;
        v.mensagem = MensagemComFormaNativa(e.Message(), tcOrigem, pPastaPessoal);
        return v;
    }
    try {
        ValidaNomeArquivo(pTextoOrigem, tcOrigem);
    } catch (const EPathError& e) {
        TValidacaoPrincipal v = aviso;
        v.mensagem = e.Message();
        return v;
    }
    uint32_t atributos = 0;
    if (plataforma::LeAtributos(CaminhoLongo(pTextoOrigem), atributos) != 0) {
        return {false, u"O arquivo \"" + pTextoOrigem + W("\" não existe."), estilo::kErro,
                TCampoPrincipal::Origem};
    }
    return {};
}

TValidacaoPrincipal TModeloJanelaPrincipal::ValidaFita() {
    uint32_t tamanho = 0;
    if (!ConverteTamanhoBloco(pTextoTamanho, tamanho)) {
        return {false, W("O tamanho do bloco deve ser um número inteiro."), estilo::kErro,
                TCampoPrincipal::TamanhoBloco};
    }
    pTamanhoBloco = tamanho;
    pAmbiente.GuardaTamanhoDeBloco(tamanho);
    if (!pDrive) {
        return {false, u"Selecione um drive de fita.", estilo::kErro, TCampoPrincipal::Drives};
    }
    return {};
}

TPedidoDeRestauracao TModeloJanelaPrincipal::Pedido() const {
    TPedidoDeRestauracao p;
    p.origem = pOrigem;
    p.arquivoZip = pTextoOrigem;
    p.drive = pDrive ? pDrives[*pDrive].numero : -1;
    p.tamanhoBloco = pTamanhoBloco;
    return p;
}

bool TModeloJanelaPrincipal::Comeca() {
    if (pEmCurso) {
        return false;
    }
    pEmCurso = true;
    Atualiza();
    return true;
}

TCampoPrincipal TModeloJanelaPrincipal::DepoisDaRestauracao() {
    pEmCurso = false;
    Atualiza();
    pTextoOrigem.clear();
    return pOrigem == TOrigemDoBackup::Arquivo ? TCampoPrincipal::Origem : TCampoPrincipal::Nenhum;
}
