#include "config/Configuracao.h"

#include "foundation/RegrasDeCaminho.h"
#include "tape/device/BlockSize.h"

estado::Objeto<TConfiguracao> configuracao;

namespace {

// 01/01/2007 01:00, valor das duas horas obsoletas.
TDateTime HoraObsoleta() {
    TDateTime r = 0;
    CodificaDataHora(2007, 1, 1, 1, 0, 0, 0, r);
    return r;
}

}  // namespace

TConfiguracao::TConfiguracao() {
    pProduto.pTamanhoLogSistema = 30;
    pProduto.pTamanhoLogItem = 30;
    pDesenharLinhasNasTabelas = false;

    try {
        pTamanhoBlocoFita = DefaultBlockSize(0, DEFAULT_TAMANHO_BLOCO_FITA);
    } catch (...) {
        // Um drive 0 que não responde não impede o programa de começar.
        pTamanhoBlocoFita = DEFAULT_TAMANHO_BLOCO_FITA;
    }
    pDrivePodeEjetar = false;

    pProduto.pEsperaRobo = 120;
    pProduto.pTemSenha = false;
    pProduto.pSenhaSistema.clear();
    pProduto.pTemArquivoDeLogSistema = false;
    pProduto.pArquivoDeLogSistema.clear();
    pProduto.pColunasRelatorios = 96;
    pProduto.pTipoVisao = vsReport;
    pProduto.pTipoOrdenacao = _OrdemTitulo;
    pProduto.pAlturaJanelaPrincipal = 367;
    pProduto.pLarguraJanelaPrincipal = 610;
    pProduto.pLeftJanelaPrincipal = 352;
    pProduto.pTopJanelaPrincipal = 205;
    pProduto.pWindowState = wsNormal;
    pProduto.pBarraBotoesPadrao = true;
    pProduto.pTamanhoColunaTitulo = 277;
    pProduto.pTamanhoColunaUltimo = 155;
    pProduto.pTamanhoColunaProximo = 100;
    pProduto.pTamanhoColunaTipo = 50;
    pProduto.pUsarAssistentes = true;
    pProduto.pNaoUsarBackupRead = false;
    pProduto.pTestarBackupRead = true;
    pProduto.pNHorasHistorico = 24;
    pProduto.pIOControl = true;
    pProduto.pExibirSenha = true;
    pProduto.pUsarASPIExternaCD = true;
    pProduto.pNumeroControladoraRobo = 0;
    pProduto.pHoraCancelarBackupTimeoutOld = HoraObsoleta();
    pProduto.pHoraTentarCorrigirErroOld = HoraObsoleta();

    WideString temp = PastaTemporaria();
    if (temp.empty() || temp.back() != u'\\') {
        temp.push_back(u'\\');
    }
    pTempDir = temp + u"*.*";
}
