// A guarda do destino: nada que venha de um backup grava fora da pasta escolhida,
// nem através de um link simbólico que já esteja dentro dela.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_set>

#include "base/Texto.h"

// Nome de destino seguro, conferido como o sistema em que o backup foi gravado o
// conferiria:
//  - relativo, sem unidade e sem fluxo (":") quando há pasta de destino;
//  - nenhum componente "." ou "..": EPathError ("sairia da pasta de destino");
//  - nenhum caractere de 1 a 31 nem < > " | ? * (nem ":" fora da unidade) e, no
//    Windows, nenhum nome de dispositivo nem nome terminado em ponto ou branco
//    (NomeProibidoNoWindows): EPathError com o texto do erro de nome inválido do
//    sistema;
//  - sem pasta de destino (o local original), o nome começa com uma unidade ou um
//    compartilhamento que leva ao disco (plataforma::RaizMapeada, origem Backup):
//    senão EFileExists com a pasta do nome (a que não existe).
void VerificaNomeNoDestino(const WideString& nome, const WideString& pathDestino);
// O mesmo sem lançar: false quando VerificaNomeNoDestino recusaria o nome (datas e
// atributos de pastas só vão aonde a restauração poderia ter gravado).
bool NomeAceitoNoDestino(const WideString& nome, const WideString& pathDestino);

// Cria, nível a nível, as pastas de relPasta (terminada em "\") abaixo de
// pathDestino (vazio: abaixo da raiz do caminho gravado). Cada nível que já
// existe é conferido sem seguir links: um link simbólico lança EPathError e nada
// é criado através dele. aoNivel, quando dada, é chamada para cada nível (os
// atributos das pastas). Outra falha: a exceção do código do sistema. Responde se
// o último nível foi criado agora (não existia).
bool CriaPastasNoDestino(const WideString& relPasta, const WideString& pathDestino,
                         const std::function<void(const WideString& pasta)>& aoNivel = {});

// As pastas dos arquivos de uma restauração: cria e confere cada pasta uma vez,
// como CriaPastasNoDestino, em qualquer ordem em que os arquivos venham (um backup
// pode alternar as pastas a cada arquivo). Na primeira vez, numa pasta que já
// existia, apaga os temporários que uma restauração morta no meio deixou nela
// (ApagaTemporariosAbandonados).
class TPastasDoDestino {
  public:
    void Prepara(const WideString& relPasta, const WideString& pathDestino);

    // Quantas pastas o conjunto guarda antes de recomeçar: a memória fica limitada
    // diante de um backup com pastas sem fim; recomeçar só repete a conferência
    // (e a procura de temporários abandonados).
    static constexpr size_t kMaximoDePastas = 65536;

  private:
    std::unordered_set<WideString> pConferidas;  // caminhos inteiros
};

// O caminho (pasta com a barra final, ou arquivo) não passa por link simbólico em
// nenhum nível abaixo de pathDestino, o último inclusive; false se passa.
bool SemLinksNoDestino(const WideString& relNome, const WideString& pathDestino);
