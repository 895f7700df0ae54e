# The movies of the demo's scene transitions and of the gate effect, made at
# build time by the ffmpeg program as alpha movies (colour above,
# transparency below), drawn small and scaled up so they cost little to make:
# "bameten01" covers the screen from the left in about a second, "bameten02"
# uncovers it likewise, "tokoya" is a ring of light opening over two seconds.
find_program(QV_FFMPEG ffmpeg REQUIRED)
set(_qv_movie_dir ${QV_GAME_DIR}/Resource/Movie)
set(_qv_cover ${_qv_movie_dir}/bameten01.dat)
set(_qv_reveal ${_qv_movie_dir}/bameten02.dat)
set(_qv_gate ${_qv_movie_dir}/tokoya.dat)
add_custom_command(
  OUTPUT ${_qv_cover}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
  COMMAND ${QV_FFMPEG} -v error -y
          -f lavfi -i "nullsrc=s=256x288:r=24:d=1,format=rgb24,geq=r='if(lt(Y,H/2),40+X/4,255*lt(X,W*T*1.1))':g='if(lt(Y,H/2),20,255*lt(X,W*T*1.1))':b='if(lt(Y,H/2),90+Y/2,255*lt(X,W*T*1.1))',scale=1024:1152:flags=neighbor"
          -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -f matroska ${_qv_cover}
  COMMENT "Generating the demo's cover movie"
  VERBATIM)
add_custom_command(
  OUTPUT ${_qv_reveal}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
  COMMAND ${QV_FFMPEG} -v error -y
          -f lavfi -i "nullsrc=s=256x288:r=24:d=1,format=rgb24,geq=r='if(lt(Y,H/2),40+X/4,255*gte(X,W*T*1.1))':g='if(lt(Y,H/2),20,255*gte(X,W*T*1.1))':b='if(lt(Y,H/2),90+Y/2,255*gte(X,W*T*1.1))',scale=1024:1152:flags=neighbor"
          -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -f matroska ${_qv_reveal}
  COMMENT "Generating the demo's reveal movie"
  VERBATIM)
add_custom_command(
  OUTPUT ${_qv_gate}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
  COMMAND ${QV_FFMPEG} -v error -y
          -f lavfi -i "nullsrc=s=200x200:r=24:d=2,format=rgb24,geq=r='if(lt(Y,H/2),255,255*max(0,1-abs(hypot(X-100,Y-150)-10-T*20)/8))':g='if(lt(Y,H/2),200+Y/2,255*max(0,1-abs(hypot(X-100,Y-150)-10-T*20)/8))':b='if(lt(Y,H/2),120,255*max(0,1-abs(hypot(X-100,Y-150)-10-T*20)/8))',scale=800:800"
          -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -f matroska ${_qv_gate}
  COMMENT "Generating the demo's gate movie"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_cover} ${_qv_reveal} ${_qv_gate})
