// 畫面調整程式 (JavaScript)。每次開啟畫面時執行,畫面本身是 ooKey。
//
// 每個欄位及按鈕: caption 名稱,visible 是否顯示,enabled 是否可用
// 文字欄位按兩下: penablephrase 片語,penablephoto 照片,penableexcel 試算表,設為 true 即啟用
// 每個畫面:
//     ooKey.pfocus_f8 = "rem";                      F5 至 F12 跳到的欄位
//     ooKey.pShortcut1 = "提示@msgbox('S您好')"; 右鍵選單 1 至 5,「名稱@指令」
//     ooKey.pxytype = 1;                            視窗放在第 1 至 4 組記憶位置
//     ooKey.psetbackcolor = 0;                      不使用系統背景顏色
//     ooKey.pscrprg = "scr_other";                  接著執行另一個調整程式,調整功能也改用它
//
// 要調整哪一項,去掉該行開頭的 // 再修改。

