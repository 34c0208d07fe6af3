// Processos: separar uma linha de comando pelas regras do Windows e iniciar o
// programa sem shell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Texto.h"

namespace plataforma {

// Separa a linha de comando como o Windows entrega argv: brancos separam fora de
// aspas; aspas abrem e fecham; 2n barras invertidas antes de aspas viram n barras
// (e as aspas contam), 2n+1 viram n barras e aspas literais; barras que não
// precedem aspas ficam como estão; "" dentro de aspas é uma aspa literal. O nome
// do programa (o primeiro) vai até o próximo branco ou entre aspas, sem escapes.
std::vector<WideString> DivideLinhaDeComando(WideStringView linha);

// O inverso: a linha que DivideLinhaDeComando separa de volta nos mesmos
// argumentos. O programa vai entre aspas quando tem brancos (sem escapes: o nome
// não pode ter aspas); os demais, quando têm brancos ou aspas ou são vazios, com
// as barras antes de aspas dobradas e as aspas escapadas.
WideString JuntaLinhaDeComando(const std::vector<WideString>& argumentos);

// Um argumento sempre entre aspas, que DivideLinhaDeComando devolve intacto: as
// barras antes de aspas e as do fim dobradas, as aspas escapadas.
WideString ArgumentoEntreAspas(WideStringView argumento);

// Estado de um processo iniciado; o término é colhido sem deixar zumbis.
class EstadoDeProcesso;

class InformacaoDeProcesso {
  public:
    InformacaoDeProcesso() = default;
    explicit InformacaoDeProcesso(std::shared_ptr<EstadoDeProcesso> estado);

    bool Iniciado() const { return pEstado != nullptr; }
    uint32_t dwProcessId() const;  // 0 quando não iniciou
    // Espera o término; 0 e o código de saída, ou 6 quando não há processo.
    uint32_t EsperaTermino(uint32_t& codigoDeSaida) const;

  private:
    std::shared_ptr<EstadoDeProcesso> pEstado;
};

// Inicia o programa com os argumentos (nativos: argumentos[0] é o programa; sem
// "/" é procurado no PATH) na pasta nativa dada (vazia: a atual). 0 ou o código
// de erro (2 programa não encontrado, 3 pasta não encontrada, 5 acesso negado...).
// No Windows a linha vai ao CreateProcessW por JuntaLinhaDeComando, sem nome de
// programa à parte (o sistema o procura como faz com a linha).
uint32_t IniciaProcesso(const std::vector<std::string>& argumentos, const std::string& pasta,
                        InformacaoDeProcesso& info);

// Abre o documento (caminho do programa) com o abridor do sistema, sem esperar:
// o ShellExecuteExW ("open") no Windows, o xdg-open no POSIX. 0 ou o código de
// erro (2 quando o documento não existe).
uint32_t AbreComOAbridorDoSistema(const WideString& documento);

}  // namespace plataforma
