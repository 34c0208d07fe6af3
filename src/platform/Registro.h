// Registro do sistema, só leitura: uma árvore de chaves com valores de texto e
// DWORD.
//
// Quem fornece a árvore é uma FonteDoRegistro. A do processo é trocável (os
// testes montam a sua com RegistroNaMemoria). A padrão do POSIX responde o
// comando do navegador ("xdg-open") e monta HKLM com o montador de hardware que a
// camada de fita instala (mapa SCSI de /sys/class/scsi_tape e unidades virtuais);
// a do Windows lê do registro do sistema as chaves que o programa consulta (o
// mapa SCSI, USBSTOR, o comando do navegador) e junta as unidades virtuais.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/Texto.h"

namespace plataforma {

// Os nomes das raízes são os do sistema; no Windows também são macros de
// <windows.h>, que não valem aqui (quem inclui os dois usa as raízes antes dele).
#pragma push_macro("HKEY_CLASSES_ROOT")
#pragma push_macro("HKEY_LOCAL_MACHINE")
#undef HKEY_CLASSES_ROOT
#undef HKEY_LOCAL_MACHINE
enum class RaizDoRegistro { HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE };
inline constexpr RaizDoRegistro kRaizDasClasses = RaizDoRegistro::HKEY_CLASSES_ROOT;
inline constexpr RaizDoRegistro kRaizDaMaquina = RaizDoRegistro::HKEY_LOCAL_MACHINE;
#pragma pop_macro("HKEY_LOCAL_MACHINE")
#pragma pop_macro("HKEY_CLASSES_ROOT")

struct ValorDoRegistro {
    enum class Tipo { Texto, DWord } tipo = Tipo::Texto;
    WideString texto;
    uint32_t dword = 0;
};

// Um nó da árvore: nomes de chaves e valores sem diferença de caixa; o valor
// padrão (sem nome) tem nome vazio.
class NoDoRegistro {
  public:
    // Subchave com o nome, criada quando falta.
    NoDoRegistro& Subchave(const WideString& nome);
    // Caminho "A\B\C" a partir deste nó, criando o que falta.
    NoDoRegistro& Caminho(const WideString& caminho);
    void DefineTexto(const WideString& nome, const WideString& valor);
    void DefineDWord(const WideString& nome, uint32_t valor);

    const NoDoRegistro* AchaCaminho(const WideString& caminho) const;
    const ValorDoRegistro* AchaValor(const WideString& nome) const;
    // Nomes das subchaves em ordem alfabética sem caixa, como o sistema enumera.
    std::vector<WideString> NomesDasSubchaves() const;

  private:
    struct Sub {
        WideString nome;
        std::unique_ptr<NoDoRegistro> no;
    };
    std::map<WideString, Sub> pSubchaves;  // chave: nome em maiúsculas
    std::map<WideString, ValorDoRegistro> pValores;
};

class FonteDoRegistro {
  public:
    virtual ~FonteDoRegistro() = default;
    // A árvore inteira de uma raiz, já montada (pode ser refeita a cada pedido).
    virtual std::shared_ptr<const NoDoRegistro> Raiz(RaizDoRegistro raiz) = 0;
};

// Fonte que os testes preenchem.
class RegistroNaMemoria : public FonteDoRegistro {
  public:
    RegistroNaMemoria();
    NoDoRegistro& Arvore(RaizDoRegistro raiz);
    std::shared_ptr<const NoDoRegistro> Raiz(RaizDoRegistro raiz) override;

  private:
    std::shared_ptr<NoDoRegistro> pClasses, pMaquina;
};

// Uma chave aberta: mantém viva a árvore de onde veio.
class ChaveDoRegistro {
  public:
    bool Aberta() const { return pNo != nullptr; }
    // 0 e o valor; 2 quando o valor falta; 13 quando o tipo é outro.
    uint32_t LeTexto(const WideString& nome, WideString& valor) const;
    uint32_t LeDWord(const WideString& nome, uint32_t& valor) const;
    std::vector<WideString> Subchaves() const;
    // 0, ou 2 quando a subchave falta.
    uint32_t AbreSubchave(const WideString& caminho, ChaveDoRegistro& saida) const;

  private:
    friend uint32_t AbreChaveDoRegistro(RaizDoRegistro, const WideString&, ChaveDoRegistro&);
    std::shared_ptr<const NoDoRegistro> pArvore;
    const NoDoRegistro* pNo = nullptr;
};

// Abre a chave (caminho "A\B", barras iniciais ignoradas) só para leitura:
// 0, ou 2 quando ela não existe.
uint32_t AbreChaveDoRegistro(RaizDoRegistro raiz, const WideString& caminho,
                             ChaveDoRegistro& saida);

// Fonte do processo; nullptr volta à padrão da plataforma, como o reinício do
// estado do processo (estado::ReiniciaTudo()).
void DefineFonteDoRegistro(std::shared_ptr<FonteDoRegistro> fonte);
// Fonte padrão da plataforma, usada enquanto nenhuma outra é definida.
std::shared_ptr<FonteDoRegistro> FontePadraoDoRegistro();

// A chave de uma unidade no mapa SCSI: HARDWARE\DEVICEMAP\Scsi\Scsi Port P\Scsi
// Bus B\Target Id T\Logical Unit Id L (criada quando falta).
NoDoRegistro& UnidadeDoMapaScsi(NoDoRegistro& hklm, uint32_t porta, uint32_t barramento,
                                uint32_t alvo, uint32_t lun);
// Acrescenta ao mapa SCSI as unidades virtuais registradas (UnidadesDeFita.h), nos
// dois sistemas: sob "Scsi Port 99\Scsi Bus 0", Target Id = N % 32 e Logical Unit
// Id = N / 32, com DeviceName "Tape" + N, Identifier e Type "TapePeripheral".
void MontaUnidadesVirtuais(NoDoRegistro& hklm);

// Fonte padrão do POSIX (só existe lá): HKCR\http\shell\open\command = "xdg-open" (o abridor da
// área de trabalho) e HKLM montada por montaHardware (vazia quando não há).
using MontadorDoRegistro = std::function<void(NoDoRegistro& hklm)>;
std::shared_ptr<FonteDoRegistro> FontePosixDoRegistro(MontadorDoRegistro montaHardware = {});

}  // namespace plataforma
