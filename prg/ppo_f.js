// 採購單的報表名稱列 (cFuncprg = "ppo_f"):cfunction 置中,合併 A 至 G 欄。
omyexcel.merge(nrow, 1, 7);
omyexcel.cell(nrow, nmidcol, cfunction, {font: "標楷體", style: "粗體", size: 14, align: "centre"});
++nrow;
++npgrow;
