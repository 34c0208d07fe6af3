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
    pTamanhoLogSistema = 30;
    pTamanhoLogItem = 30;
    pDesenharLinhasNasTabelas = false;

    try {
        pTamanhoBlocoFita = DefaultBlockSize(0, DEFAULT_TAMANHO_BLOCO_FITA);
    } catch (...) {
        // Um drive 0 que não responde não impede o programa de começar.
        pTamanhoBlocoFita = DEFAULT_TAMANHO_BLOCO_FITA;
    }
    pDrivePodeEjetar = false;

    pEsperaRobo = 120;
    pTemSenha = false;
    pSenhaSistema.clear();
    pTemArquivoDeLogSistema = false;
    pArquivoDeLogSistema.clear();
    pColunasRelatorios = 96;
    pTipoVisao = vsReport;
    pTipoOrdenacao = _OrdemTitulo;
    pAlturaJanelaPrincipal = 367;
    pLarguraJanelaPrincipal = 610;
    pLeftJanelaPrincipal = 352;
    pTopJanelaPrincipal = 205;
    pWindowState = wsNormal;
    pBarraBotoesPadrao = true;
    pTamanhoColunaTitulo = 277;
    pTamanhoColunaUltimo = 155;
    pTamanhoColunaProximo = 100;
    pTamanhoColunaTipo = 50;
    pUsarAssistentes = true;
    pNaoUsarBackupRead = false;
    pTestarBackupRead = true;
    pNHorasHistorico = 24;
    pIOControl = true;
    pExibirSenha = true;
    pUsarASPIExternaCD = true;
    pNumeroControladoraRobo = 0;
    pHoraCancelarBackupTimeoutOld = HoraObsoleta();
    pHoraTentarCorrigirErroOld = HoraObsoleta();

    WideString temp = PastaTemporaria();
    if (temp.empty() || temp.back() != u'\\') {
        temp.push_back(u'\\');
    }
    pTempDir = temp + u"*.*";
}
