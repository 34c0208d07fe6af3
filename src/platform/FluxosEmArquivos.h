// Os fluxos alternativos que não cabem num atributo estendido: cada um vira um
// arquivo ao lado do arquivo restaurado, "NOME:FLUXO" (o nome do fluxo sem o ":"
// do começo nem o ":$DATA"), com os bytes do fluxo exatos. Um ":" nunca aparece
// num nome restaurado do Windows, então esses nomes não colidem com nada do backup.
//
// Cada fluxo é gravado à medida que chega em "NOME:FLUXO:~kap.tmp" (também com
// ":", que nenhum fluxo tem no nome) e só toma o nome final em Publica, depois
// que o arquivo foi para o lugar; o que não foi publicado é apagado no destrutor.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"

namespace plataforma {

// "NOME:FLUXO" ao lado de arquivo; vazio quando o nome do fluxo (curto, sem ":")
// não serve para um nome de arquivo (vazio, com "\", "/" ou caracteres de controle).
WideString ArquivoDoFluxo(const WideString& arquivo, const WideString& fluxo);

// O nome (sem pasta) é o de um fluxo em gravação, "NOME:FLUXO:~kap.tmp": um nome
// restaurado do Windows nunca tem ":", então nada do usuário termina assim.
bool EhTemporarioDeFluxo(WideStringView nome);

class FluxosEmArquivos {
  public:
    FluxosEmArquivos() = default;
    ~FluxosEmArquivos();
    FluxosEmArquivos(FluxosEmArquivos&&) noexcept = default;
    FluxosEmArquivos& operator=(FluxosEmArquivos&&) noexcept = default;
    FluxosEmArquivos(const FluxosEmArquivos&) = delete;
    FluxosEmArquivos& operator=(const FluxosEmArquivos&) = delete;

    // O caminho (do programa) do arquivo com o nome final dele; sem isto nenhum
    // fluxo pode ser guardado aqui.
    void DefineArquivo(WideString arquivo) { pArquivo = std::move(arquivo); }
    bool Definido() const { return !pArquivo.empty(); }

    // Começa o arquivo do fluxo (nome curto); false: não pôde (nada fica).
    bool Abre(const WideString& fluxo);
    // Mais bytes do fluxo aberto; false: a gravação falhou e o arquivo foi apagado.
    bool Grava(const uint8_t* p, uint32_t n);
    // Fecha o fluxo aberto, completo, à espera de Publica.
    void Fecha();
    // Desiste do fluxo aberto (apagado).
    void Descarta();
    bool Aberto() const { return pAberto.Aberto(); }

    // Põe os fluxos completos nos nomes finais; devolve os nomes curtos dos que não
    // foram (os temporários deles são apagados). substitui: o arquivo já existia e
    // foi substituído, e os "NOME:FLUXO" dele também são; senão um que já exista
    // (do usuário, num disco sem atributos estendidos) fica e o fluxo não vai.
    std::vector<WideString> Publica(bool substitui);

  private:
    struct Pendente {
        WideString fluxo, temporario, final;
    };
    WideString pArquivo;
    Arquivo pAberto;
    Pendente pEmCurso;
    std::vector<Pendente> pProntos;
};

}  // namespace plataforma
