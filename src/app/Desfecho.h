// O que uma restauração deu, para os dois coordenadores (ZIP e fita): o desfecho
// ordenado com os contadores, a tabela que transforma a exceção de uma entrada no
// veredito (o detalhe da pergunta de continuar) e o código de saída.
#pragma once

#include <cstdint>

#include "app/RelatoDasFalhas.h"
#include "base/Texto.h"
#include "platform/BackupStreams.h"

// Do mais brando ao mais grave: o resumo fica com o mais grave registrado.
enum class TDesfecho {
    TudoRestaurado,
    ComFalhas,           // entradas falharam (o usuário seguiu ou parou)
    Cancelado,           // o usuário cancelou um diálogo, a janela ou um pedido
    BackupInvalido,      // não é backup do produto, danificado, sem volumes, senha errada
    OrigemIndisponivel,  // o arquivo, a unidade ou a fita não existem ou não abrem
};

struct TResumoRestauracao {
    enum class Abertura { Ok, NaoExiste, NaoAbre, NaoEhDoProduto, Cancelada, Outra };
    Abertura abertura = Abertura::Ok;
    int64_t restaurados = 0;    // arquivos terminados sem erro
    int64_t falhas = 0;         // arquivos que falharam
    int64_t falhasDePasta = 0;  // pastas que não foram criadas
    int64_t falhasDeSenha = 0;  // arquivos que falharam por senha errada
    // Arquivos restaurados (contados também em restaurados) sem algum fluxo
    // alternativo ou sem os dados de segurança: pesam ComFalhas.
    int64_t restauradosSemMetadados = 0;
    int64_t naoSobrescritos = 0;   // pulados a pedido do usuário (contados em restaurados)
    bool formatoInvalido = false;  // a fita não está no formato do produto
    // As entradas que falharam e os arquivos sem parte dos dados, com o motivo.
    TRelatoDasFalhas relato;

    // Guarda d se for mais grave que o já registrado.
    void Registra(TDesfecho d);
    // O resultado da abertura do backup, com o desfecho que ele pesa.
    void RegistraAbertura(Abertura a);
    // O desfecho com os contadores: uma falha pesa ComFalhas; senha errada em
    // todos os arquivos (e nenhum restaurado) pesa BackupInvalido.
    TDesfecho Desfecho() const;
    // Um cancelamento foi registrado (mesmo que outro desfecho pese mais).
    bool Cancelado() const { return pCancelado; }
    int64_t NaoRestaurados() const;

  private:
    TDesfecho pPior = TDesfecho::TudoRestaurado;
    bool pCancelado = false;
};

// O código de saída do kap-restaura-cli: 0, 1, 3, 4 e 2, na ordem do desfecho. A
// tabela única: os códigos da linha de comando (cli/Comandos.h) saem dela.
constexpr int CodigoDeSaida(TDesfecho desfecho) {
    switch (desfecho) {
        case TDesfecho::TudoRestaurado:
            return 0;
        case TDesfecho::ComFalhas:
            return 1;
        case TDesfecho::Cancelado:
            return 3;
        case TDesfecho::BackupInvalido:
            return 4;
        case TDesfecho::OrigemIndisponivel:
            return 2;
    }
    return 1;
}

// O aviso final: textoDeExito quando nada falhou; senão quantos itens (arquivos e
// pastas) não foram restaurados e quantos arquivos saíram sem parte dos seus dados.
WideString TextoDoAvisoFinal(const TResumoRestauracao& resumo, const WideString& textoDeExito);
// O aviso final do teste (nada gravado): nenhum problema, ou quantos itens falharam
// na conferência e quantos arquivos não trouxeram parte dos seus dados.
WideString TextoDoAvisoDoTeste(const TResumoRestauracao& resumo);

// A linha do log de um arquivo restaurado sem parte dos seus dados: o arquivo e o
// que ficou de fora.
WideString TextoDasPerdas(const WideString& arquivo, const plataforma::PerdasDoBackup& perdas);
// Só o que ficou de fora ("restaurado sem os dados de segurança."): o motivo no relato.
WideString MotivoDasPerdas(const plataforma::PerdasDoBackup& perdas);

// A linha do log com o desfecho: restaurados, não sobrescritos, falhas e sem parte
// dos dados.
WideString LinhaDoDesfecho(const TResumoRestauracao& resumo);

// Veredito de uma entrada que falhou: o que a pergunta de continuar mostra.
struct TVeredito {
    enum class Tipo {
        Falha,                   // pergunta se continua
        Cancelado,               // para sem perguntar: o usuário cancelou
        PastaDeDestinoFaltando,  // para: a pasta de destino não existe nem pode ser criada
    };
    Tipo tipo = Tipo::Falha;
    WideString detalhe;
    bool senha = false;  // senha errada
    WideString caminho;  // PastaDeDestinoFaltando: o que a exceção nomeia
};

// Classifica a exceção em curso (chamar dentro de um catch). origem é o backup
// (o nome do arquivo ZIP, ou o da fita) para os textos que o citam.
TVeredito VereditoDaExcecaoEmCurso(const WideString& origem);
