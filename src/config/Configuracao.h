// TConfiguracao: as configurações do sistema, compartilhadas com o produto de
// backup; a ferramenta de restauração só usa os valores padrão (Load não lê
// nada). Importam aqui o tamanho de bloco da fita, a pasta temporária, se o drive
// pode ejetar e a espera pelo robô.
#pragma once

#include <cstdint>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"
#include "foundation/Utilitarios.h"

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TTipoOrdenacao { _OrdemTitulo, _OrdemUltimo, _OrdemProximo, _OrdemTipo };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// As demais configurações do produto de backup, com os padrões do construtor de
// TConfiguracao; a ferramenta de restauração não as lê.
struct TConfiguracoesDoProduto {
    uint32_t pEsperaRobo = 0;  // segundos
    uint32_t pTamanhoLogSistema = 0;
    uint32_t pTamanhoLogItem = 0;
    bool pTemSenha = false;
    WideString pSenhaSistema;
    bool pTemArquivoDeLogSistema = false;
    WideString pArquivoDeLogSistema;
    uint32_t pColunasRelatorios = 0;
    TViewStyle pTipoVisao = vsIcon;
    TTipoOrdenacao pTipoOrdenacao = _OrdemTitulo;
    int32_t pAlturaJanelaPrincipal = 0;
    int32_t pLarguraJanelaPrincipal = 0;
    int32_t pLeftJanelaPrincipal = 0;
    int32_t pTopJanelaPrincipal = 0;
    TWindowState pWindowState = wsNormal;
    bool pBarraBotoesPadrao = false;
    int32_t pTamanhoColunaTitulo = 0;
    int32_t pTamanhoColunaUltimo = 0;
    int32_t pTamanhoColunaProximo = 0;
    int32_t pTamanhoColunaTipo = 0;
    bool pUsarAssistentes = false;
    bool pNaoUsarBackupRead = false;
    bool pTestarBackupRead = false;
    uint32_t pNHorasHistorico = 0;
    bool pIOControl = false;
    bool pExibirSenha = false;
    bool pUsarASPIExternaCD = false;
    uint32_t pNumeroControladoraRobo = 0;
    TDateTime pHoraCancelarBackupTimeoutOld = 0;  // obsoletas
    TDateTime pHoraTentarCorrigirErroOld = 0;
};

class TConfiguracao {
  public:
    // Preenche os padrões; pergunta ao dispositivo de fita 0 o tamanho de bloco.
    TConfiguracao();

    // Não lê nada: a ferramenta de restauração usa só os padrões.
    void Load() {}

    uint32_t TamanhoBlocoFita() const { return pTamanhoBlocoFita; }
    void SetTamanhoBlocoFita(uint32_t v) { pTamanhoBlocoFita = v; }
    const WideString& TempDir() const { return pTempDir; }
    void SetTempDir(const WideString& v) { pTempDir = v; }
    bool DrivePodeEjetar() const { return pDrivePodeEjetar; }
    void SetDrivePodeEjetar(bool v) { pDrivePodeEjetar = v; }
    bool DesenharLinhasNasTabelas() const { return pDesenharLinhasNasTabelas; }
    const TConfiguracoesDoProduto& DoProduto() const { return pProduto; }

  private:
    uint32_t pTamanhoBlocoFita = 0;
    WideString pTempDir;  // pasta temporária + "\*.*"
    bool pDrivePodeEjetar = false;
    bool pDesenharLinhasNasTabelas = false;
    TConfiguracoesDoProduto pProduto;
};

// O objeto do processo, criado pela janela principal e liberado ao fechar.
extern estado::Objeto<TConfiguracao> configuracao;
