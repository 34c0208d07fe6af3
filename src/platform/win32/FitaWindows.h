// Backend de fita do Windows: "\\.\TAPE" + n pela interface de fita do sistema
// (CreateFileW exclusivo, GetTapeParameters, SetTapeParameters, GetTapePosition,
// SetTapePosition, PrepareTape, WriteTapemark, EraseTape, GetTapeStatus, ReadFile,
// WriteFile). Os códigos são os do próprio sistema; o que este backend faz é
// passar os argumentos e converter os blocos de parâmetros. As chamadas ficam
// atrás de uma costura (ChamadasDeFitaWindows) para que isso seja testado sem drive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Fita.h"
#include "platform/UnidadesDeFita.h"

namespace plataforma {

// As chamadas do sistema que o backend usa. Cada uma responde 0 ou o código do
// sistema (o retorno das funções de fita; GetLastError nas demais).
class ChamadasDeFitaWindows {
  public:
    virtual ~ChamadasDeFitaWindows() = default;
    virtual uint32_t Abre(const std::wstring& caminho, HANDLE& h) = 0;
    virtual void Fecha(HANDLE h) = 0;
    virtual uint32_t LeParametros(HANDLE h, DWORD operacao, DWORD& tamanho, void* bloco) = 0;
    virtual uint32_t DefineParametros(HANDLE h, DWORD operacao, void* bloco) = 0;
    virtual uint32_t DefinePosicao(HANDLE h, DWORD metodo, DWORD particao, DWORD baixo, DWORD alto,
                                   BOOL imediato) = 0;
    virtual uint32_t LePosicao(HANDLE h, DWORD tipo, DWORD& particao, DWORD& baixo,
                               DWORD& alto) = 0;
    virtual uint32_t Prepara(HANDLE h, DWORD operacao, BOOL imediato) = 0;
    virtual uint32_t GravaMarcas(HANDLE h, DWORD tipo, DWORD quantidade, BOOL imediato) = 0;
    virtual uint32_t Apaga(HANDLE h, DWORD tipo, BOOL imediato) = 0;
    virtual uint32_t Estado(HANDLE h) = 0;
    virtual uint32_t Le(HANDLE h, void* destino, DWORD n, DWORD& lidos) = 0;
    virtual uint32_t Grava(HANDLE h, const void* origem, DWORD n, DWORD& gravados) = 0;
};

// As chamadas de verdade.
std::shared_ptr<ChamadasDeFitaWindows> ChamadasDoSistemaParaFitaWindows();

class FitaWindows : public Fita {
  public:
    // Abre o dispositivo para leitura e gravação, sem compartilhar (uma segunda
    // abertura responde 32); 2 quando o número não existe.
    static uint32_t Abre(std::shared_ptr<ChamadasDeFitaWindows> chamadas, uint32_t numero,
                         std::shared_ptr<Fita>& saida);
    ~FitaWindows() override;
    FitaWindows(const FitaWindows&) = delete;
    FitaWindows& operator=(const FitaWindows&) = delete;

    uint32_t LeParametrosDoDrive(ParametrosDoDrive& saida) override;
    uint32_t LeParametrosDaMidia(ParametrosDaMidia& saida) override;
    uint32_t DefineTamanhoDoBloco(uint32_t tamanho) override;
    uint32_t DefineParametrosDoDrive(const DefinicaoDoDrive& definicao) override;
    uint32_t Prepara(Preparo operacao, bool imediato = false) override;
    uint32_t DefinePosicao(MetodoDePosicao metodo, uint32_t particao, uint32_t baixo, uint32_t alto,
                           bool imediato = false) override;
    uint32_t LePosicao(TipoDePosicao tipo, uint32_t& particao, uint32_t& baixo,
                       uint32_t& alto) override;
    uint32_t LeBloco(void* destino, uint32_t n, uint32_t& lidos) override;
    uint32_t GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) override;
    uint32_t GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool imediato = false) override;
    uint32_t Apaga(TipoDeApagamento tipo, bool imediato = false) override;
    uint32_t Estado() override;

  private:
    FitaWindows(std::shared_ptr<ChamadasDeFitaWindows> chamadas, HANDLE h);

    std::shared_ptr<ChamadasDeFitaWindows> pChamadas;
    HANDLE pHandle;
};

// "\\.\TAPE" + n: o caminho do dispositivo.
std::wstring CaminhoDaFita(uint32_t numero);
// "\\.\TAPE" + n com as chamadas do sistema.
FabricaDeFita FabricaFitaWindows(uint32_t numero);

}  // namespace plataforma
