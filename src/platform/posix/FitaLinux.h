// Backend de fita do Linux: driver st (/dev/nstN, sem rebobinar ao fechar) com
// os ioctls mtio. errno e os bits de estado (GMT_*) viram os códigos Windows das
// primitivas de Fita.h. As chamadas do sistema ficam atrás de uma costura
// (ChamadasDeFitaLinux) para que a tradução seja testada sem drive.
#pragma once

#include <sys/mtio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Fita.h"
#include "platform/UnidadesDeFita.h"

namespace plataforma {

// As chamadas do sistema que o backend usa. Cada uma devolve 0 ou o errno.
class ChamadasDeFitaLinux {
  public:
    virtual ~ChamadasDeFitaLinux() = default;
    virtual int Abre(const std::string& caminho, int flags, int& fd) = 0;
    virtual int Fecha(int fd) = 0;
    virtual int Operacao(int fd, const mtop& operacao) = 0;  // MTIOCTOP
    virtual int LeEstado(int fd, mtget& estado) = 0;         // MTIOCGET
    virtual int LePosicao(int fd, mtpos& posicao) = 0;       // MTIOCPOS
    virtual int Le(int fd, void* destino, size_t n, size_t& lidos) = 0;
    virtual int Grava(int fd, const void* origem, size_t n, size_t& gravados) = 0;
};

// As chamadas de verdade (open, close, ioctl, read, write).
std::shared_ptr<ChamadasDeFitaLinux> ChamadasDoSistemaParaFita();

// O que a chamada estava fazendo, para ler um EIO pelo estado do drive.
enum class ContextoDeFita { Leitura, Gravacao, ParaTras, Outro };

// errno (com o estado do drive lido logo depois, quando houver) -> código Windows.
uint32_t CodigoDeFitaLinux(int erroNumero, const mtget* estado, ContextoDeFita contexto);

class FitaLinux : public Fita {
  public:
    // Abre O_RDWR|O_NONBLOCK (sem fita o open funciona e as chamadas respondem 1112);
    // uma fita protegida contra gravação é aberta só para leitura. 0, ou 2 (não
    // existe), 32 (ocupado: o st só aceita uma abertura), 5 (sem permissão)...
    static uint32_t Abre(std::shared_ptr<ChamadasDeFitaLinux> chamadas, const std::string& caminho,
                         std::shared_ptr<Fita>& saida);
    ~FitaLinux() override;
    FitaLinux(const FitaLinux&) = delete;
    FitaLinux& operator=(const FitaLinux&) = delete;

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
    FitaLinux(std::shared_ptr<ChamadasDeFitaLinux> chamadas, int fd);
    uint32_t Traduz(int erroNumero, ContextoDeFita contexto);
    uint32_t Op(short codigo, int contagem, ContextoDeFita contexto = ContextoDeFita::Outro);
    uint32_t Espaca(short paraFrente, short paraTras, int32_t contagem);

    std::shared_ptr<ChamadasDeFitaLinux> pChamadas;
    int pFd = -1;
};

// "/dev/nst" + n com as chamadas do sistema.
FabricaDeFita FabricaFitaLinux(uint32_t numero);

}  // namespace plataforma
