// What brennic-url says, besides each item's line (batch_texts.h).
#pragma once

#include "version.h"

inline constexpr char kCommandName[] = "brennic-url";

inline constexpr char kVersionText[] = "brennic-url " BRENNIC_VERSION_TEXT "\r\n";

inline constexpr char kUsageText[] =
    "用法：brennic-url [选项] [歌曲ID或分享地址]...\r\n"
    "查询每首歌曲的下载地址：找到的地址按给出的顺序写到标准输出，每行一个；\r\n"
    "没有地址的歌曲写到标准错误，为“<歌曲ID>：歌曲不存在”或“<歌曲ID>：获取失败”。\r\n"
    "没有给出歌曲时，从标准输入按行读取。歌曲之间以空格、制表符、换行、逗号或分号分隔。\r\n"
    "\r\n"
    "选项：\r\n"
    "  --tsv        改为每首歌曲一行写到标准输出：歌曲ID、制表符、下载地址或原因\r\n"
    "  --utf8       写到文件或管道的文字用 UTF-8（默认：简体中文系统用 GBK，其他系统用 UTF-8）\r\n"
    "  --save 文件夹, --save=文件夹\r\n"
    "               把每首歌曲下载保存到该文件夹（没有时自动创建）：保存的文件的完整路径\r\n"
    "               写到标准输出；没有保存的写到标准错误，为“<歌曲ID>：歌曲不存在”、\r\n"
    "               “<歌曲ID>：获取失败”或“<歌曲ID>：保存失败：<原因>”。已有的文件从不覆盖，\r\n"
    "               同名时改为“名称 (2).mp3”；下载中的文件名后加 .brennic.part，完整后才改名\r\n"
    "  -j 数量, --jobs 数量, --jobs=数量\r\n"
    "               同时查询的歌曲数，1 到 8，默认 4；用 --save 时同时下载 3 个文件\r\n"
    "               （-j 1 或 2 时为 1 或 2 个），查询和下载合起来不超过这个数\r\n"
    "  -h, --help   显示本说明\r\n"
    "  --version    显示程序名和版本\r\n"
    "\r\n"
    "退出码：0 全部找到下载地址（用 --save 时：全部保存），1 有歌曲没有找到或没有保存，2 "
    "用法错误，\r\n"
    "        3 无法写入标准输出或标准错误（如管道已关闭、磁盘已满），查询已停止。\r\n";

// Each ends the run with exit status 2, before anything is asked.
inline constexpr char kUnknownOptionStart[] = "brennic-url：未知选项“";
inline constexpr char kUnknownOptionEnd[] = "”，用 --help 查看用法\r\n";
inline constexpr char kNoItemsText[] = "brennic-url：没有要查询的歌曲，用 --help 查看用法\r\n";
inline constexpr char kNotAnItemStart[] = "brennic-url：“";
inline constexpr char kNotAnItemEnd[] = "”不是歌曲ID或分享地址\r\n";
// "--save 731685" typed with nothing after it.
inline constexpr char kFolderMissingStart[] = "brennic-url：--save 后缺少文件夹（“";
inline constexpr char kFolderMissingEnd[] = "”是歌曲ID），用 --help 查看用法\r\n";

// Ctrl+C, Ctrl+Break or the console closed during a save: exit status 1.
inline constexpr char kSaveStoppedText[] = "brennic-url：保存已停止，未完成的文件已删除\r\n";

// Standard output took not all of a line; the run ends with exit status 3.
inline constexpr char kOutputFailedText[] = "brennic-url：无法写入标准输出，查询已停止\r\n";

// The folder of --save cannot be made or found: nothing is asked.
inline constexpr char kFolderRefusedStart[] = "brennic-url：无法使用文件夹“";
inline constexpr char kFolderRefusedEnd[] = "”\r\n";

// Wipes the progress line of a console before the next line is written.
inline constexpr char kProgressClear[] =
    "\r                                                            \r";

// Once, before the first saved file's path that GBK cannot name, where no
// short path can stand in for it.
inline constexpr char kPathsInUtf8Text[] =
    "brennic-url：有的文件路径无法用 GBK 写出，这些路径的行改用 UTF-8\r\n";

inline constexpr char kOutOfMemoryText[] = "brennic-url：内存不足\r\n";
