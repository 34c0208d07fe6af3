// Abrir, criar, medir e apagar arquivos; remover árvores de pastas.
//
// Todo caminho vai ao sistema na forma longa (CaminhoLongo). Falhas de abrir e
// criar viram EFileOpen/EFileCreate com o nome do arquivo (o código do sistema
// não é guardado); apagar nunca lança.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"

// Abre um arquivo existente só para leitura (outros podem ler).
plataforma::Arquivo OpenFile2(const WideString& fileName);

// Cria o arquivo, substituindo um existente (leitura e escrita, sem compartilhar).
plataforma::Arquivo CriaArquivo(const WideString& fileName);

// Um arquivo criado para a gravação de backup e o contexto dessa gravação.
struct TArquivoACL {
    plataforma::Arquivo pArquivo;
    plataforma::ContextoBackupWrite pContexto;

    // A gravação de backup neste arquivo (ver plataforma::ContextoBackupWrite).
    uint32_t Grava(const void* dados, uint32_t n, uint32_t& consumidos, bool processarSeguranca) {
        return pContexto.Grava(pArquivo, dados, n, consumidos, processarSeguranca);
    }
};

// Cria o arquivo, substituindo um existente, para escrita com semântica de backup
// (segurança e fluxos alternativos pela gravação de backup), sem compartilhar.
TArquivoACL CriaArquivoACL(const WideString& fileName);

// Põe o atributo "arquivo morto" (tira o somente leitura) e, só se deu certo,
// apaga o arquivo. Responde se apagou. Um link simbólico é apagado como link.
bool ApagaArquivo(const WideString& fileName);

// Tamanho que uma busca de diretório dá para alternativeName (ou para fileName
// quando alternativeName é vazio); 0 quando nada é achado.
uint64_t TamanhoArquivo(const WideString& fileName, const WideString& alternativeName);

// Remove a árvore da pasta, guardando as pastas das exceções (caminhos terminados
// em "\", comparados em maiúsculas): o conteúdo de uma exceção fica, e com ele as
// pastas acima dela. Nunca segue links simbólicos: um link dentro da árvore é
// removido como link (o alvo fica) e uma pasta que é link não é tocada.
// Erros só interrompem, em silêncio.
void ApagaPasta(const WideString& folder, const std::vector<WideString>& exceptions);
